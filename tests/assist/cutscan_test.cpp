/*
 * Tests scanCuts on clips encoded by ffmpeg: the suite's shared clip of twenty generated shots,
 * re-encodings of it with B-pictures, the demo film spliced with a test source, and files without
 * pictures. Expected times come from shotsClip's closed-form list. expectCuts allows one picture
 * plus half a millisecond of slack. Other cases check the progress callback, cancellation through
 * a stop token, and that the command-line tool's JSON matches the library result exactly. The
 * error texts for sound-only and unreadable files are checked as well.
 */
#include "tests/assist/clipsuite.h"
#include "ui/assist/core/assisttexts.h"
#include "ui/assist/engine/cutscan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using namespace veilcast;
using namespace veilcast::testsupport;

namespace {

// Every expected cut found within one picture, and nothing else.
void expectCuts(const std::vector<double> &found, const std::vector<double> &expected, double frameMs)
{
    // The size is asserted first so the loop below never indexes past either list; on mismatch
    // both lists are printed.
    ASSERT_EQ(found.size(), expected.size())
        << ::testing::PrintToString(found) << " instead of " << ::testing::PrintToString(expected);
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_LE(std::fabs(found[i] - expected[i]), frameMs + 0.5) << "cut " << i << " at " << found[i];
}

// Passing its own type to ClipSuite gives this suite a static folder, path and error of its own.
class CutScan : public ClipSuite<CutScan>
{
protected:
    // The clip's arguments lack an output file; makeClip appends the path in the suite's folder.
    static void SetUpTestSuite() { makeClip("shots.mp4", s_clip.ffmpegArgs); }

    static inline const ShotsClip s_clip = shotsClip();
};

} // namespace

TEST_F(CutScan, TwentyGeneratedShotsGiveEveryHardCutAndNoFadeOrFlash)
{
    std::vector<double> progress;
    assist::CutScanOptions options;
    options.progress = [&](double done) {
        progress.push_back(done);
    };
    const auto cuts = assist::scanCuts(s_path, {}, options);
    ASSERT_TRUE(cuts) << cuts.error();
    expectCuts(cuts.value(), s_clip.cutsMs, s_clip.frameMs);
    ASSERT_FALSE(progress.empty());
    // Progress values must never go down and must end at exactly 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1);
}

// The scan leaves out non-reference pictures only while that keeps every cut within a picture:
// with a B-picture pyramid one picture at most is missing between two decoded ones; without one,
// three are, and the scan must read those stretches whole. Cuts are placed wherever the stream
// puts them (no scene-cut keyframes), so they also fall on the pictures left out.
TEST_F(CutScan, FilmsWithBPicturesKeepEveryCutWithinAPicture)
{
    const struct
    {
        const char *name;
        const char *x264;
    } encodings[] = {
        {"pyramid.mp4", "bframes=3:b-pyramid=normal:b-adapt=0:scenecut=0"},
        {"flat.mp4", "bframes=3:b-pyramid=none:b-adapt=0:scenecut=0"},
    };
    for (const auto &encoding : encodings) {
        SCOPED_TRACE(encoding.x264);
        // Each encoding gets its own file. The x264 parameters sit between the shared arguments
        // and the output path.
        const std::string path = (s_dir->path() / encoding.name).string();
        std::string error;
        ASSERT_TRUE(
            runFfmpeg(s_clip.ffmpegArgs
                          + QStringList{QStringLiteral("-x264-params"), QString::fromLatin1(encoding.x264),
                                        QString::fromStdString(path)},
                      &error))
            << error;
        // Called with the default stop token and options.
        const auto cuts = assist::scanCuts(path);
        ASSERT_TRUE(cuts) << cuts.error();
        expectCuts(cuts.value(), s_clip.cutsMs, s_clip.frameMs);
    }
}

TEST_F(CutScan, TheCommandLinePrintsTheSameMillisecondsAsJson)
{
    const auto cuts = assist::scanCuts(s_path);
    ASSERT_TRUE(cuts) << cuts.error();
    const ProcessResult run = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                                         {QStringLiteral("cuts"), QString::fromStdString(s_path)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tool's JSON array must equal the library's list exactly, with no tolerance.
    EXPECT_EQ(nlohmann::json::parse(run.out).get<std::vector<double>>(), cuts.value());
}

TEST_F(CutScan, AStoppedScanIsCancelled)
{
    std::stop_source stop;
    // The stop is requested before the call, so the scan must return kCancelled instead of a list.
    stop.request_stop();
    const auto cuts = assist::scanCuts(s_path, stop.get_token());
    ASSERT_FALSE(cuts);
    EXPECT_EQ(cuts.error(), assist::kCancelled);
}

TEST_F(CutScan, TheDemoFilmJoinedWithATestSourceCutsWhereTheyMeet)
{
    // makeDemoFilm returns an empty string when the tool fails, hence the assert.
    const std::string demo = makeDemoFilm(6);
    ASSERT_FALSE(demo.empty());
    // Demo 0-3 s, a test source for 2 s, demo 3-6 s: cuts at 3 s and 5 s (30 pictures a second).
    const std::string joined = (s_dir->path() / "joined.mp4").string();
    std::string error;
    ASSERT_TRUE(runFfmpeg(
        {QStringLiteral("-i"), QString::fromStdString(demo), QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v]split[a][b];[a]trim=end_frame=90,setpts=PTS-STARTPTS[one];"
                        "testsrc2=s=1280x720:r=30,trim=end_frame=60,format=yuv420p,setsar=1[two];"
                        "[b]trim=start_frame=90,setpts=PTS-STARTPTS[three];"
                        "[one][two][three]concat=n=3:v=1:a=0[out]"),
         QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QString::fromStdString(joined)},
        &error))
        << error;
    const auto cuts = assist::scanCuts(joined);
    ASSERT_TRUE(cuts) << cuts.error();
    // 90 pictures at 30 a second end at 3000 ms, and 60 more end at 5000 ms; the slack is one
    // picture of 1000 / 30 ms.
    expectCuts(cuts.value(), {3000, 5000}, 1000.0 / 30);
}

TEST_F(CutScan, FilesWithoutPicturesGiveAClearMessage)
{
    const std::string sound = (s_dir->path() / "sound.wav").string();
    // A one-second sine tone: a file with sound and no video stream.
    ASSERT_TRUE(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=d=1"), QString::fromStdString(sound)}));
    const auto none = assist::scanCuts(sound);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), assist::kNoPictures);

    // A text file with a film's extension: the tool must exit with 1, name the open failure on
    // stderr and print nothing on stdout.
    const std::string text = s_dir->write("notes.mp4", "not a film").string();
    const ProcessResult run = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                                         {QStringLiteral("cuts"), QString::fromStdString(text)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot open"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}
