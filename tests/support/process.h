/*
 * Runs external programs for tests and hands back what they did. runProcess starts a program with
 * a given environment and optional working folder, closes its input, waits up to a timeout, kills
 * it if it overruns, and returns the exit code, whether it finished, and both output streams as
 * text; builtTool makes a path under the build directory.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace veilcast::testsupport {

struct ProcessResult
{
    // Stays -1 when the program never started or did not exit normally, e.g. after a crash or the
    // kill below.
    int exitCode = -1;
    bool finished = false;
    std::string out;
    std::string err;
};

// Runs a program to completion (or kills it after `timeoutMs`) and collects what it printed.
inline ProcessResult runProcess(const QString &program, const QStringList &args, const QString &cwd = {},
                                int timeoutMs = 60000,
                                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!cwd.isEmpty())
        process.setWorkingDirectory(cwd);
    process.start(program, args);
    ProcessResult result;
    if (!process.waitForStarted(10000))
        return result;
    // Closing stdin gives a program that reads its input an end of input, instead of leaving it
    // waiting until the timeout.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        // A short wait after the kill lets the process end before its exit status and buffered
        // output are read below.
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

inline QString builtTool(const char *relative)
{
    // VEILCAST_BINARY_DIR must be defined when this header is compiled; relative is joined to it
    // with a forward slash.
    return QStringLiteral(VEILCAST_BINARY_DIR) + QLatin1Char('/') + QString::fromUtf8(relative);
}

} // namespace veilcast::testsupport
