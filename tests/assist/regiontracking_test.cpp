/*
 * Tests trackRegion, which follows a pixel box through a film between two times and returns a path
 * of boxes per picture, keyframes and a note. The suite's shared clip is ObjectClip's moving,
 * scaling object, whose true box at any time is known in closed form. Accuracy is therefore the
 * share of path entries within 5 % of the frame of the truth on every edge. Further cases cover
 * the demo film followed forwards and backwards, an object leaving the picture, and the tool's
 * JSON output and refusals. Sound-only files, a stopped run and a tracking module that cannot be
 * loaded are also checked.
 */
#include "tests/assist/clipsuite.h"
#include "ui/assist/core/assisttexts.h"
#include "ui/assist/engine/regiontracking.h"
#include "ui/assist/engine/trackermodule.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

using namespace veilcast;
using namespace veilcast::testsupport;

namespace {

using Truth = std::function<ObjectClip::Box(double seconds)>;

// The share of followed pictures whose box lies within 5 % of the frame of the true one on every edge.
double shareWithinFivePercent(const std::vector<assist::TrackedBox> &path, const Truth &truth, int width,
                              int height)
{
    int close = 0;
    for (const auto &tracked : path) {
        // Path times are in milliseconds and the truth functions take seconds.
        const ObjectClip::Box real = truth(tracked.timeMs / 1000);
        // The truth is in pixels. Dividing by the frame size puts it in the same fractions of the
        // frame as tracked.box.
        const model::MaskBox expected{real.x / width, real.y / height, real.w / width, real.h / height};
        if (assist::edgeDistance(tracked.box, expected) <= 0.05)
            ++close;
    }
    // An empty path gives 0, so a run that followed nothing fails the threshold instead of
    // dividing by zero.
    return path.empty() ? 0 : static_cast<double>(close) / static_cast<double>(path.size());
}

class RegionTracking : public ClipSuite<RegionTracking>
{
protected:
    static void SetUpTestSuite() { makeClip("object.mp4", s_clip.ffmpegArgs()); }

    // The object's true box at a time, in the pixel form trackRegion takes as its start.
    static assist::PixelBox startBox(double seconds)
    {
        const ObjectClip::Box box = s_clip.at(seconds);
        return {box.x, box.y, box.w, box.h};
    }

    // Default ObjectClip: 640x360, 8 s at 25 pictures a second, so 200 pictures.
    static inline const ObjectClip s_clip{};
};

} // namespace

TEST_F(RegionTracking, AMovingScalingObjectIsFollowedWithinFivePercentOnNearlyEveryPicture)
{
    assist::TrackOptions options;
    // A fixed stamp makes keyframe ids predictable, as the id check below relies on.
    options.stamp = "1700000000000";
    // 7960 ms is the last picture of the 8 s clip (199 * 40). The test requires at least 195 of
    // the 200 pictures to be followed.
    const auto tracked = assist::trackRegion(s_path, startBox(0), 0, 7960, {}, options);
    ASSERT_TRUE(tracked) << tracked.error();
    EXPECT_TRUE(tracked->note.empty()) << tracked->note;
    EXPECT_GE(tracked->path.size(), 195u);
    EXPECT_GE(shareWithinFivePercent(
                  tracked->path, [](double t) { return s_clip.at(t); }, 640, 360),
              0.95);
    // Keyframes every 250 ms at most, fewer where the motion is linear, from the start to the end.
    ASSERT_GE(tracked->keyframes.size(), 2u);
    // At one per 250 ms, 0 to 7750 ms gives 32 keyframes, and the end at 7960 makes 33.
    EXPECT_LE(tracked->keyframes.size(), 33u);
    EXPECT_EQ(tracked->keyframes.front().timeMs, 0);
    EXPECT_EQ(tracked->keyframes.front().id, "kf-1700000000000-0");
    EXPECT_NEAR(tracked->keyframes.back().timeMs, 7960, 1);
}

TEST_F(RegionTracking, TheDemoTargetIsFollowedForwardAndBackward)
{
    const std::string demo = makeDemoFilm(6);
    ASSERT_FALSE(demo.empty());
    // The first target: a rounded box swaying left and right (the demo's picture code).
    const Truth target = [](double t) {
        // Pixels in the 1280x720 demo frame. Only x changes, swaying 100 pixels either way with
        // sin(t).
        return ObjectClip::Box{0.35 * 1280 + std::sin(t) * 100, 0.25 * 720, 0.3 * 1280, 0.45 * 720};
    };
    auto boxAt = [&](double t) {
        const ObjectClip::Box box = target(t);
        return assist::PixelBox{box.x, box.y, box.w, box.h};
    };
    // 0 to 5900 ms at 30 pictures a second spans about 177 pictures; at least 170 are required.
    const auto forward = assist::trackRegion(demo, boxAt(0), 0, 5900);
    ASSERT_TRUE(forward) << forward.error();
    EXPECT_GE(forward->path.size(), 170u);
    EXPECT_GE(shareWithinFivePercent(forward->path, target, 1280, 720), 0.95);

    // A start later than the end follows the region backwards, from 5000 ms down to 1000 ms.
    const auto backward = assist::trackRegion(demo, boxAt(5), 5000, 1000);
    ASSERT_TRUE(backward) << backward.error();
    EXPECT_TRUE(backward->note.empty()) << backward->note;
    ASSERT_GE(backward->path.size(), 115u);
    // 17 ms is about half a picture at 30 a second (1000 / 30 / 2).
    EXPECT_NEAR(backward->path.front().timeMs, 5000, 17);
    EXPECT_NEAR(backward->path.back().timeMs, 1000, 17);
    EXPECT_GE(shareWithinFivePercent(backward->path, target, 1280, 720), 0.95);
    ASSERT_FALSE(backward->keyframes.empty());
    // Keyframes are in ascending time even when the path runs backwards.
    EXPECT_LT(backward->keyframes.front().timeMs, backward->keyframes.back().timeMs);
}

TEST_F(RegionTracking, ARegionLeavingThePictureStopsWithANote)
{
    ObjectClip leaving;
    leaving.seconds = 4;
    // The object moves 1.2 * 640 / 4 = 192 pixels a second from x = 64.
    leaving.travel = 1.2; // out past the right edge after about three seconds
    leaving.scaling = 0;
    const std::string path = (s_dir->path() / "leaving.mp4").string();
    ASSERT_TRUE(runFfmpeg(leaving.ffmpegArgs() + QStringList{QString::fromStdString(path)}, &s_error))
        << s_error;
    const ObjectClip::Box first = leaving.at(0);
    // 3960 ms is the last picture of the 4 s clip.
    const auto tracked = assist::trackRegion(path, {first.x, first.y, first.w, first.h}, 0, 3960);
    ASSERT_TRUE(tracked) << tracked.error();
    EXPECT_NE(tracked->note.find(assist::kLeftNote), std::string::npos) << tracked->note;
    // Half the object is past the edge at x = 640 - 80: t = (560 - 64) / (1.2 * 640 / 4) s.
    EXPECT_NEAR(tracked->path.back().timeMs, (560.0 - 64) / (1.2 * 640 / 4) * 1000, 200);
    // No keyframe may lie past the last picture that was followed.
    EXPECT_LE(tracked->keyframes.back().timeMs, tracked->path.back().timeMs);
}

TEST_F(RegionTracking, TheCommandLinePrintsKeyframesInTheDocumentsFormOrRefusesBadInput)
{
    const QString tool = builtTool("tools/veilcast-cli/veilcast-cli");
    const QString media = QString::fromStdString(s_path);
    // The box 64,72,160,120 is the object's start box (0.1 * 640, 0.2 * 360). The first keyframe
    // is therefore 0.1, 0.2, 0.25, 0.333… of the frame.
    const ProcessResult run = runProcess(
        tool, {QStringLiteral("track"), media, QStringLiteral("--box"), QStringLiteral("64,72,160,120"),
               QStringLiteral("--at"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("2000")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto list = nlohmann::json::parse(run.out);
    ASSERT_TRUE(list.is_array());
    ASSERT_GE(list.size(), 2u);
    for (const auto &keyframe : list) {
        // Each keyframe has exactly the three fields id, timeMs and box.
        EXPECT_EQ(keyframe.size(), 3u) << keyframe.dump();
        EXPECT_EQ(keyframe["id"].get<std::string>().rfind("kf-", 0), 0u);
        EXPECT_TRUE(keyframe["timeMs"].is_number_integer()) << keyframe.dump();
        for (const char *edge : {"x", "y", "w", "h"}) {
            ASSERT_TRUE(keyframe["box"].contains(edge)) << keyframe.dump();
            EXPECT_GE(keyframe["box"][edge].get<double>(), 0);
            EXPECT_LE(keyframe["box"][edge].get<double>(), 1);
        }
    }
    EXPECT_EQ(list.front()["box"],
              nlohmann::json::parse(R"({"x":0.1,"y":0.2,"w":0.25,"h":0.3333333333333333})"));

    struct Case
    {
        QStringList args;
        int exitCode;
        std::string message;
    };
    // Refusals: a box 7 pixels wide, a box reaching past the right edge (636 + 40 > 640), and a
    // start past the 8 s clip each exit with 1. A box of three numbers is a usage error and exits
    // with 2.
    const Case cases[] = {
        {{QStringLiteral("--box"), QStringLiteral("10,10,7,40"), QStringLiteral("--at"), QStringLiteral("0"),
          QStringLiteral("--to"), QStringLiteral("1000")},
         1,
         assist::kBoxTooSmall},
        {{QStringLiteral("--box"), QStringLiteral("636,10,40,40"), QStringLiteral("--at"),
          QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1000")},
         1,
         assist::kBoxTooSmall},
        {{QStringLiteral("--box"), QStringLiteral("10,10,40,40"), QStringLiteral("--at"),
          QStringLiteral("9000"), QStringLiteral("--to"), QStringLiteral("9500")},
         1,
         assist::kStartPastEnd},
        {{QStringLiteral("--box"), QStringLiteral("10,10,40"), QStringLiteral("--at"), QStringLiteral("0"),
          QStringLiteral("--to"), QStringLiteral("1000")},
         2,
         "Usage: veilcast-cli track"},
    };
    for (const Case &c : cases) {
        const ProcessResult refused = runProcess(tool, QStringList{QStringLiteral("track"), media} + c.args);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        // A refused run prints nothing on stdout.
        EXPECT_TRUE(refused.out.empty());
    }
}

TEST_F(RegionTracking, FilesWithoutPicturesAndAStoppedRunGiveTheirMessages)
{
    const std::string sound = (s_dir->path() / "sound.wav").string();
    ASSERT_TRUE(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=d=1"), QString::fromStdString(sound)}));
    const auto none = assist::trackRegion(sound, {0, 0, 50, 50}, 0, 500);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), assist::kNoPictures);

    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call, so tracking returns kCancelled instead of a path.
    const auto stopped = assist::trackRegion(s_path, startBox(0), 0, 4000, stop.get_token());
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), assist::kCancelled);
}

TEST(TrackerModule, AModuleThatCannotBeLoadedNamesThePackageToInstall)
{
    // A path that does not exist and an existing file that is not a library must both give an
    // error that begins with the package hint; rfind at 0 tests that prefix.
    for (const std::string &file :
         {std::string("/nonexistent/libveilcast_csrt.so"), std::string(VEILCAST_SOURCE_DIR) + "/README.md"}) {
        const auto module = assist::TrackerModule::loadFile(file);
        ASSERT_FALSE(module);
        EXPECT_EQ(
            module.error().rfind("Region tracking needs OpenCV's tracking module: install the Debian package "
                                 "libopencv-contrib406 (",
                                 0),
            0u)
            << module.error();
    }
    // The default load must succeed, so this test needs the module to be installed.
    const auto installed = assist::TrackerModule::load();
    EXPECT_TRUE(installed) << installed.error();
}
