// The viewport over the real player: every frame that reaches the screen carries the mask of its
// own presentation time, while the clock the studio reads runs ahead of the picture.
#include "tests/playback/engine/mediafixtures.h"
#include "viewportfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace veilcast;
using namespace veilcast::playback;
using namespace veilcast::playback::testing;
using veilcast::testsupport::TempDir;

namespace {

constexpr int kFps = 25;
constexpr double kSweepMs = 2000;

// A black bar the height of the picture sweeping from the left edge to x = 0.75 over 2 s.
const char *kSweep = R"({"id":"sweep","type":"video","action":"blackout","startMs":0,"endMs":2000,
    "category":"violence","box":{"x":0,"y":0,"w":0.25,"h":1},"keyframes":[
    {"id":"a","timeMs":0,"box":{"x":0,"y":0,"w":0.25,"h":1}},
    {"id":"b","timeMs":2000,"box":{"x":0.75,"y":0,"w":0.25,"h":1}}]})";

// 3 s of 64 x 48 pictures at 25 fps, picture n a flat grey of luma 60 + 3n (lossless), so
// every picture is well clear of the black box's near-black.
std::filesystem::path makeBrightCountingClip(const TempDir &dir)
{
    return testsupport::makeMedia(dir, "count.mp4",
                                  {"-f", "lavfi", "-i",
                                   "nullsrc=s=64x48:r=25:d=3,geq=lum='60+3*N':cb=128:cr=128", "-c:v",
                                   "libx264", "-qp", "0", "-g", "25", "-bf", "2", "-pix_fmt", "yuv420p"});
}

// The picture number the clip shows at a point of the viewport's output.
int numberAt(const QImage &shot, int x, int y)
{
    const double luma = 16 + qGreen(shot.pixel(x, y)) * 219.0 / 255.0;
    return static_cast<int>(std::lround((luma - 60) / 3));
}

TEST(ViewportPlayback, EveryFrameShowsTheMaskOfItsOwnTime)
{
    TempDir dir;
    const auto clip = makeBrightCountingClip(dir);
    media::Player player(media::PlayerOptions{.audio = false});
    testsupport::EventLog events(player);
    player.open(clip.string());
    ASSERT_TRUE(events.waitFor([&] { return events.ready > 0; }));

    VideoViewport viewport;
    viewport.resize(640, 480); // the 64 x 48 clip fills it
    viewport.setVideoSize(64, 48);
    viewport.setVideoSource(QString::fromStdString(clip.string()));
    viewport.setFrameSource([&player] { return player.currentFrame(); });
    viewport.setMode("movie");
    viewport.setCues({cueFrom(kSweep)});
    viewport.setPlaying(true);

    // Each pass plays the sweep from its start and checks every new picture the viewport shows. A
    // loaded machine drops the pictures it is late for, as playback must, so passes repeat until
    // nearly every frame of the sweep has been looked at; a wrong mask fails whichever pass shows it.
    std::set<int> checked;
    for (int pass = 0; pass < 10 && checked.size() < 40; ++pass) {
        player.seek(0);
        ASSERT_TRUE(player.play());
        bool started = false; // the viewport shows the sweep's first half again
        double lastPicture = -1;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            player.processEvents();
            // The studio's clock: what is heard, ahead of the frame on screen.
            viewport.setCurrentTimeMs(player.position() * 1000);
            const double pictureMs = viewport.pictureTimeMs();
            started = started || pictureMs < kSweepMs / 2;
            if (started && pictureMs > kSweepMs)
                break;
            if (!started || pictureMs == lastPicture) {
                QThread::msleep(1);
                continue;
            }
            lastPicture = pictureMs;
            const QImage shot = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const double x = 0.75 * pictureMs / kSweepMs * 640; // the bar's left edge on screen
            // The picture on screen is the frame the viewport says it shows.
            const int sampleX = x < 320 ? 600 : 20;
            const int number = numberAt(shot, sampleX, 240);
            ASSERT_EQ(number, static_cast<int>(std::lround(pictureMs * kFps / 1000))) << pictureMs;
            SCOPED_TRACE(pictureMs);
            EXPECT_LE(grey(shot.pixel(static_cast<int>(x + 4), 240)), 14);   // covered at its left edge
            EXPECT_LE(grey(shot.pixel(static_cast<int>(x + 156), 240)), 14); // and at its right edge
            if (x > 6) {
                EXPECT_GT(grey(shot.pixel(static_cast<int>(x - 4), 240)), 40); // clear just before it
            }
            if (x + 164 < 640) {
                EXPECT_GT(grey(shot.pixel(static_cast<int>(x + 164), 240)), 40); // and just after it
            }
            checked.insert(number);
        }
        player.pause();
    }
    // Nearly every frame of the sweep was looked at (a refresh may fall between two frames).
    EXPECT_GE(checked.size(), 40u);
}

TEST(ViewportPlayback, PausedViewportStopsPollingOnceThePictureSettles)
{
    ViewportHarness harness({}, "movie");
    harness.viewport.setPlaying(true);
    EXPECT_TRUE(harness.viewport.refreshRunning());
    harness.viewport.setPlaying(false);
    QElapsedTimer clock;
    clock.start();
    while (harness.viewport.refreshRunning() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_FALSE(harness.viewport.refreshRunning());
    harness.showAt(1000); // a seek while paused polls again for its frame
    EXPECT_TRUE(harness.viewport.refreshRunning());
}

} // namespace
