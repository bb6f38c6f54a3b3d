/*
 * Keeps a record of two kinds of failure. StudioApplication wraps event delivery, so an exception
 * thrown in a handler goes to onUncaughtError and the event counts as unhandled.
 * installFatalSignalLog copies a path into static storage and installs a handler that writes a
 * fixed message there on a crash. takeFatalSignalRecord reads that file on a later start and
 * deletes it.
 */
#include "ui/workspace/widgets/errorlog.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace veilcast::workspace {

bool StudioApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        if (onUncaughtError)
            onUncaughtError("event loop", error.what());
    } catch (...) {
        if (onUncaughtError)
            onUncaughtError("event loop", "");
    }
    // Reached only after a catch: the event is reported as not handled, and the loop goes on.
    return false;
}

namespace {

// A signal handler can reach nothing but static storage: the path and the texts are laid out
// before any signal can come.
char g_recordPath[4096];

struct FatalSignal
{
    int number;
    const char *record;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "Fatal signal SIGSEGV: invalid memory access"},
    {SIGABRT, "Fatal signal SIGABRT: the program aborted"},
    {SIGFPE, "Fatal signal SIGFPE: arithmetic error"},
    {SIGILL, "Fatal signal SIGILL: illegal instruction"},
    {SIGBUS, "Fatal signal SIGBUS: bus error"},
};

extern "C" void writeFatalRecord(int number)
{
    const char *record = "Fatal signal";
    for (const FatalSignal &signal : kFatalSignals)
        if (signal.number == number)
            record = signal.record;
    // Owner-only mode 0600; O_TRUNC keeps only the latest crash's text.
    const int fd = ::open(g_recordPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, record, std::strlen(record));
        ::close(fd);
    }
    // Restoring the default action before raising again ends the process as the signal would have,
    // and keeps this handler from running a second time.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace

bool installFatalSignalLog(const std::string &path)
{
    // The path plus its terminator must fit the 4096-byte buffer. An empty path is refused.
    if (path.empty() || path.size() >= sizeof g_recordPath)
        return false;
    std::memcpy(g_recordPath, path.c_str(), path.size() + 1);
    for (const FatalSignal &signal : kFatalSignals)
        std::signal(signal.number, writeFatalRecord);
    return true;
}

std::optional<std::string> takeFatalSignalRecord(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Removed after reading, so each crash is reported once. An empty file still yields an empty
    // string rather than nullopt.
    std::remove(path.c_str());
    return record;
}

} // namespace veilcast::workspace
