// The studio window with the demo, captured by `veilcast --capture` at 5 s (no mask), 24 s
// (blur) and 34 s (mosaic) in movie and studio mode (not inside the skip from 8 s to 13 s, which
// the player never shows). The pictures stay in the build folder
// (screenshots/) for people to look at. In a 1280 x 1200 window the 1280 x 720 demo is shown at
// its own size, so the captures can be held against the decoded frames pixel for pixel. The window
// is tall enough for the menu bar, the studio's timeline and the transport beside a 720-line picture.
#include "imagechecks.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace veilcast::testsupport;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1200;

const QString kBuild = QStringLiteral(VEILCAST_BINARY_DIR);

QString screenshotDir()
{
    const QString dir = kBuild + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QProcessEnvironment captureEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    // The demo video is made once and kept for every capture of the run.
    env.insert("XDG_CACHE_HOME", kBuild + QStringLiteral("/test-cache"));
    return env;
}

QImage capture(int seconds, const char *mode)
{
    const QString file = screenshotDir() + QStringLiteral("/demo-%1s-%2.png").arg(seconds).arg(mode);
    QFile::remove(file);
    auto run = runProcess(builtTool("src/veilcast"),
                          {"--capture", file, "--at", QString::number(seconds * 1000), "--mode", mode,
                           "--size", QStringLiteral("%1x%2").arg(kWidth).arg(kHeight)},
                          {}, 180000, captureEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The decoded demo frame at a time, as the player's frame tool writes it.
QImage rawFrame(int seconds)
{
    const QString demo = kBuild + QStringLiteral("/test-cache/veilcast/demo-45s.mkv");
    const QString file = kBuild + QStringLiteral("/test-cache/raw-%1s.png").arg(seconds);
    auto run = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                          {"frame", demo, QString::number(seconds), "-o", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The picture: the 16:9 area of the viewport, found under the menu bar by its first row that is not
// background.
QPoint pictureOrigin(const QImage &shot)
{
    const QRgb background = qRgb(0x05, 0x05, 0x07);
    int top = 0;
    while (top < shot.height() && shot.pixel(shot.width() / 2, top) != background)
        ++top;
    while (top < shot.height() && shot.pixel(shot.width() / 2, top) == background)
        ++top;
    return QPoint(0, top);
}

// A box of the demo document in frame pixels.
QRect box(double x, double y, double w, double h)
{
    return QRect(static_cast<int>(x * 1280), static_cast<int>(y * 720), static_cast<int>(w * 1280),
                 static_cast<int>(h * 720));
}

double sameShare(const QImage &shot, QPoint origin, const QImage &raw, const QRect &area)
{
    int same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            same += shot.pixel(origin + QPoint(x, y)) == raw.pixel(x, y) ? 1 : 0;
    return static_cast<double>(same) / (area.width() * area.height());
}

const QRect kBlurBox = box(0.35, 0.25, 0.3, 0.45);
const QRect kMosaicBox = box(0.55, 0.65, 0.35, 0.25);
const QRect kClear(60, 260, 280, 160); // left of both boxes, away from every overlay

TEST(StudioCapture, DemoScreenshotsShowTheMasksOfTheirTime)
{
    for (const char *mode : {"movie", "studio"}) {
        SCOPED_TRACE(mode);
        const QImage plain = capture(5, mode);
        const QImage blurred = capture(24, mode);
        const QImage mosaic = capture(34, mode);
        for (const QImage *shot : {&plain, &blurred, &mosaic})
            ASSERT_EQ(shot->size(), QSize(kWidth, kHeight));
        const QPoint origin = pictureOrigin(plain);
        ASSERT_GT(origin.y(), 0);

        // 5 s: no mask; the picture is the decoded frame, boxes included.
        const QImage raw5 = rawFrame(5);
        EXPECT_GT(sameShare(plain, origin, raw5, kBlurBox.adjusted(4, 4, -4, -4)), 0.99);
        EXPECT_GT(sameShare(plain, origin, raw5, kClear), 0.99);

        // 24 s: the blur box is smooth where the frame has edges; elsewhere the frame is intact.
        const QImage raw24 = rawFrame(24);
        const QRect inner = kBlurBox.adjusted(8, 8, -8, -8);
        EXPECT_LT(detail(blurred, inner.translated(origin)), detail(raw24, inner) / 3);
        EXPECT_LT(sameShare(blurred, origin, raw24, inner), 0.5);
        EXPECT_GT(sameShare(blurred, origin, raw24, kClear), 0.99);

        // 34 s: the mosaic box is made of flat cells of the rule's size (22 columns of 20.36 px,
        // 9 rows of 20 px for 448 x 180 with block 20); the frame shows through elsewhere.
        const QImage raw34 = rawFrame(34);
        const double cellW = kMosaicBox.width() / 22.0;
        const double cellH = kMosaicBox.height() / 9.0;
        int uneven = 0;
        for (int row = 0; row < 7; ++row) // the lowest rows sit behind the subtitle line
            for (int column = 0; column < 22; ++column) {
                const int x0 = kMosaicBox.left() + static_cast<int>(std::ceil(column * cellW)) + 2;
                const int x1 = kMosaicBox.left() + static_cast<int>((column + 1) * cellW) - 2;
                const int y0 = kMosaicBox.top() + static_cast<int>(std::ceil(row * cellH)) + 2;
                const int y1 = kMosaicBox.top() + static_cast<int>((row + 1) * cellH) - 2;
                const QRgb cell = mosaic.pixel(origin + QPoint(x0, y0));
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        uneven += mosaic.pixel(origin + QPoint(x, y)) != cell ? 1 : 0;
            }
        EXPECT_EQ(uneven, 0);
        EXPECT_LT(sameShare(mosaic, origin, raw34, kMosaicBox.adjusted(30, 60, -200, -60)), 0.95);
        EXPECT_GT(sameShare(mosaic, origin, raw34, kClear), 0.99);
    }
}

// Media that has no picture to wait for, or cannot be opened at all, is captured at once instead
// of after the minute the capture waits for a picture (the runs are stopped well before that).
TEST(StudioCapture, SoundAloneOrAFifoIsCapturedWithoutWaiting)
{
    TempDir dir;
    const QString tone = QString::fromStdString((dir.path() / "tone.ogg").string());
    auto made
        = runProcess(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=3", "-c:a", "libvorbis", tone});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::filesystem::path fifo = dir.path() / "stream.mkv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const QString &media : {tone, QString::fromStdString(fifo.string())}) {
        const QString file = QString::fromStdString((dir.path() / "shot.png").string());
        QFile::remove(file);
        auto run = runProcess(builtTool("src/veilcast"), {media, "--capture", file, "--at", "1000"}, {},
                              30000, captureEnvironment());
        ASSERT_TRUE(run.finished) << media.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_FALSE(QImage(file).isNull()) << media.toStdString();
    }
}

} // namespace
