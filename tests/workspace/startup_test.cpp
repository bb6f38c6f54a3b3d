// The studio's start: the window paints before the media libraries are in the process, the engine
// module arrives after that paint, and a film named on the command line then plays.
#include "tests/support/peers.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

using namespace veilcast::testsupport;

namespace {

// The wall-clock time of a start-up trace line, and what follows it on the line.
struct TraceLine
{
    // Milliseconds as printed after the trace name. They are only compared with other trace lines,
    // so only their order matters.
    long long ms = 0;
    QString rest;
};

// Finds the first "[Veilcast] <what> <number>" line. For "[Veilcast] first-paint 1234
// media-libraries-absent" it gives ms 1234 and rest "media-libraries-absent"; with no such line it
// gives nullopt. The name goes into the pattern unescaped, which works for the hyphenated names
// used here.
std::optional<TraceLine> traceLine(const QString &log, const QString &what)
{
    const QRegularExpression pattern(QStringLiteral("\\[Veilcast\\] %1 (\\d+)([^\\n]*)").arg(what));
    const QRegularExpressionMatch match = pattern.match(log);
    if (!match.hasMatch())
        return std::nullopt;
    return TraceLine{match.captured(1).toLongLong(), match.captured(2).trimmed()};
}

// The shared libraries an ELF file names as needed, as readelf lists them.
QStringList neededLibraries(const QString &file)
{
    ProcessResult run = runProcess(QStringLiteral("readelf"), {"-d", file});
    // EXPECT rather than ASSERT lets the helper still return a list; a failed readelf produces no
    // matching rows and so an empty list.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    QStringList needed;
    // Matches readelf -d rows such as "(NEEDED) Shared library: [libc.so.6]" and captures the name
    // in brackets.
    const QRegularExpression pattern(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    for (auto it = pattern.globalMatch(QString::fromStdString(run.out)); it.hasNext();)
        needed << it.next().captured(1);
    return needed;
}

TEST(StudioStart, TheWindowPaintsBeforeTheMediaEngineIsLoadedAndTheFilmPlaysAfter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        VEILCAST_PEER_MISSING("ffmpeg is not installed");
    TempDir dir;
    const QString film = QString::fromStdString((dir.path() / "start.mp4").string());
    // A 3-second clip with a test-pattern video track and a sine-tone audio track, cut to the
    // shorter of the two, gives the studio something to play.
    ProcessResult made
        = runProcess(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f",
                      "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-pix_fmt",
                      "yuv420p", "-c:a", "aac", "-shortest", film});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // The offscreen platform and dummy SDL audio let the studio run without a display or sound
    // device. The test also gives it a per-process instance key and its own config, data and cache
    // folders inside the temporary directory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("VEILCAST_TRACE_STARTUP", "1");
    env.insert("VEILCAST_INSTANCE_KEY",
               QStringLiteral("start-test-%1").arg(QCoreApplication::applicationPid()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir.path() / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((dir.path() / "data").string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((dir.path() / "cache").string()));
    QProcess studio;
    studio.setProcessEnvironment(env);
    studio.start(builtTool("src/veilcast"), {film});
    ASSERT_TRUE(studio.waitForStarted(10000));
    QString log;
    QElapsedTimer clock;
    clock.start();
    // Reads stderr in 200 ms slices until the first-frame trace arrives, 60 seconds pass or the
    // studio exits. The log then holds every trace printed up to that point.
    while (!log.contains(QLatin1String("first-frame")) && clock.elapsed() < 60000
           && studio.state() == QProcess::Running) {
        studio.waitForReadyRead(200);
        log += QString::fromLocal8Bit(studio.readAllStandardError());
    }
    // Once the traces are collected, the studio is killed and given up to 5 seconds to finish.
    studio.kill();
    studio.waitForFinished(5000);

    const std::optional<TraceLine> paint = traceLine(log, QStringLiteral("first-paint"));
    const std::optional<TraceLine> engine = traceLine(log, QStringLiteral("engine-ready"));
    const std::optional<TraceLine> frame = traceLine(log, QStringLiteral("first-frame"));
    ASSERT_TRUE(paint && engine && frame) << log.toStdString();
    // The first paint must report that no media library is loaded yet, and the three traces must
    // come in the order paint, engine, frame.
    EXPECT_EQ(paint->rest, QStringLiteral("media-libraries-absent")) << log.toStdString();
    EXPECT_LE(paint->ms, engine->ms);
    EXPECT_LE(engine->ms, frame->ms);

    // Nothing of the media libraries is linked into the executable; the module names only what
    // it uses.
    const QStringList studioNeeds = neededLibraries(builtTool("src/veilcast"));
    const QStringList moduleNeeds = neededLibraries(builtTool("src/libveilcast-engine.so"));
    ASSERT_FALSE(studioNeeds.isEmpty());
    // The executable must name none of these libraries as needed, so they can only arrive with the
    // engine module.
    for (const char *media : {"libavcodec", "libavformat", "libavutil", "libavfilter", "libswscale",
                              "libswresample", "libavdevice", "libSDL2"})
        EXPECT_TRUE(studioNeeds.filter(QLatin1String(media)).isEmpty()) << media;
    // The module itself must need libavcodec, but not libavdevice or any library whose name
    // contains Widgets.
    EXPECT_FALSE(moduleNeeds.filter(QLatin1String("libavcodec")).isEmpty());
    EXPECT_TRUE(moduleNeeds.filter(QLatin1String("libavdevice")).isEmpty());
    EXPECT_TRUE(moduleNeeds.filter(QLatin1String("Widgets")).isEmpty());
}

} // namespace
