#include "tests/export/peers/media.h"
#include "ui/export/core/ffmpegcommand.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A still, busy picture (so a blur shows) and a steady 440 Hz tone, five seconds, stored losslessly.
void makeSource(const testsupport::TempDir &dir, const std::string &name)
{
    auto run = ffmpeg(
        dir,
        {"-f", "lavfi", "-i",
         "nullsrc=s=320x240:r=25:d=5,geq=lum='mod(X*7+Y*13,256)':cb='mod(X*3,256)':cr=128,format=yuv420p",
         "-f", "lavfi", "-i", "aevalsrc='0.5*sin(2*PI*440*t)':s=48000:d=5", "-c:v", "ffv1", "-c:a",
         "pcm_s16le", QString::fromStdString(name)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

struct Region
{
    int x0, y0, x1, y1; // pixels, end exclusive
    bool contains(int x, int y, int margin) const
    {
        return x >= x0 - margin && x < x1 + margin && y >= y0 - margin && y < y1 + margin;
    }
};

// The mean difference inside a region and the largest one outside all given regions.
struct Difference
{
    double insideMean = 0;
    int outsideMax = 0;
};

Difference compare(const Frame &a, const Frame &b, const Region &inside, const std::vector<Region> &excluded)
{
    Difference d;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(a.at(x, y, c) - b.at(x, y, c)));
            if (inside.contains(x, y, -3)) {
                sum += diff;
                ++count;
            }
            bool nearRegion = false;
            for (const auto &r : excluded)
                nearRegion = nearRegion || r.contains(x, y, 3);
            if (!nearRegion)
                d.outsideMax = std::max(d.outsideMax, diff);
        }
    }
    d.insideMean = count ? sum / count : 0;
    return d;
}

double meanLevel(const Frame &frame, const Region &region)
{
    double sum = 0;
    int count = 0;
    for (int y = region.y0 + 3; y < region.y1 - 3; ++y)
        for (int x = region.x0 + 3; x < region.x1 - 3; ++x, ++count)
            sum += frame.at(x, y, 0) + frame.at(x, y, 1) + frame.at(x, y, 2);
    return count ? sum / (3.0 * count) : 0;
}

// The generated command, run by a real shell and ffmpeg: a skip cut out, and cues after the cut
// acting on the seconds of the source they name.
TEST(FfmpegPeer, TheCommandCutsMasksMutesAndDucksWhereTheBreakdownSays)
{
    REQUIRE_TOOL("ffmpeg");
    REQUIRE_TOOL("ffprobe");
    testsupport::TempDir dir;
    const std::string sourceName = "source clip's (1).mkv"; // needs the single-quoted form
    makeSource(dir, sourceName);

    auto doc = project({
        cue("skip", "skip", 1000, 2000),
        cue("video", "blackout", 3000, 4000).setBox({0.5, 0.5, 0.25, 0.25}),
        cue("video", "blur", 3000, 5000).setBox({0.0625, 0.125, 0.25, 0.25}).setParam("blurRadius", 6),
        cue("audio", "mute", 3000, 3500),
        cue("audio", "duck", 4000, 4500).setParam("duckRatio", 0.25),
    });
    FfmpegOptions options;
    options.shell = ShellFlavor::Posix;
    options.inputFileName = sourceName;
    options.outputFileName = "censored.mp4";
    options.crf = 0; // lossless, so untouched pixels stay equal
    const FfmpegCommand built = buildFfmpegCommand(doc, options);
    auto run = testsupport::runProcess(
        tool("sh"), {"-c", QString::fromStdString(built.command + " -y -v error -nostdin")},
        QString::fromStdString(dir.path().string()), 120000);
    ASSERT_EQ(run.exitCode, 0) << built.command << "\n" << run.err;

    // One second and one frame of the source are cut out of picture and sound.
    EXPECT_NEAR(durationOf(dir, "censored.mp4", "v:0"), 5.0 - 1.04, 0.041);
    EXPECT_NEAR(durationOf(dir, "censored.mp4", "a:0"), 4.0, 0.05);

    const QStringList output{"-i", "censored.mp4"};
    const Frame source = frameAt(dir, {"-i", QString::fromStdString(sourceName)}, 0, kWidth, kHeight);
    ASSERT_EQ(source.rgb.size(), size_t(kWidth * kHeight * 3));
    const Region blackout{160, 120, 240, 180};
    const Region blurred{20, 30, 100, 90};

    // Output 2.5 s is source 3.54 s: blackout and blur both on.
    const Frame during = frameAt(dir, output, 2.5, kWidth, kHeight);
    ASSERT_EQ(during.rgb.size(), source.rgb.size());
    EXPECT_LT(meanLevel(during, blackout), 8.0);
    const Difference both = compare(during, source, blurred, {blackout, blurred});
    EXPECT_GT(both.insideMean, 20.0) << "the box is not blurred";
    EXPECT_LE(both.outsideMax, 2) << "pixels outside the boxes changed";

    // Output 1.5 s is source 2.54 s, before both cues: the picture is untouched.
    const Frame before = frameAt(dir, output, 1.5, kWidth, kHeight);
    const Difference none = compare(before, source, blurred, {});
    EXPECT_LE(none.outsideMax, 2);

    // Output 3.5 s is source 4.54 s: the blackout is over, the blur goes on.
    const Frame after = frameAt(dir, output, 3.5, kWidth, kHeight);
    const Difference blurOnly = compare(after, source, blurred, {blurred});
    EXPECT_GT(blurOnly.insideMean, 20.0);
    EXPECT_LE(blurOnly.outsideMax, 2);

    // Source 3.0-3.5 s (output 2.0-2.5 s) is silent; source 4.0-4.5 s is at a quarter.
    const std::vector<float> audio = decodeAudio(dir, "censored.mp4");
    const double normal = rms(audio, 0.2, 0.8);
    EXPECT_NEAR(normal, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(rms(audio, 1.2, 1.8), normal, 0.03) << "sound after the cut changed";
    EXPECT_LT(rms(audio, 2.1, 2.4), 0.005) << "the mute is not where the source has it";
    EXPECT_NEAR(rms(audio, 3.1, 3.4) / normal, 0.25, 0.02) << "the duck is not where the source has it";
    EXPECT_NEAR(rms(audio, 2.6, 2.9), normal, 0.03);
}

// A document of 3,000 cues, from an input whose name FFmpeg would take for a protocol: the graph
// goes through a filter script, the name through "file:", and the render still does what it says.
TEST(FfmpegPeer, AThreeThousandCueDocumentRendersThroughAFilterScript)
{
    REQUIRE_TOOL("ffmpeg");
    REQUIRE_TOOL("ffprobe");
    testsupport::TempDir dir;
    const std::string sourceName = "concat:clip.mkv";
    makeSource(dir, "./" + sourceName);

    std::vector<model::Cue> cues{cue("audio", "mute", 1000, 1500)};
    // The rest act after the clip's end, so the picture and the other seconds stay as they were.
    for (int i = 1; i < 3000; ++i)
        cues.push_back(
            i % 2 ? cue("audio", "mute", 10000 + i * 10, 10000 + i * 10 + 5)
                  : cue("video", "blackout", 10000 + i * 10, 10000 + i * 10 + 5).setBox({0, 0, 0.1, 0.1}));
    FfmpegOptions options;
    options.shell = ShellFlavor::Posix;
    options.inputFileName = sourceName;
    options.outputFileName = "censored.mp4";
    const FfmpegCommand built = buildFfmpegCommand(project(cues), options);
    ASSERT_TRUE(built.filterScript);
    dir.write(built.filterScript->fileName, built.filterScript->content);
    auto run = testsupport::runProcess(
        tool("sh"), {"-c", QString::fromStdString(built.command + " -y -v error -nostdin")},
        QString::fromStdString(dir.path().string()), 240000);
    ASSERT_EQ(run.exitCode, 0) << built.command << "\n" << run.err;

    EXPECT_NEAR(durationOf(dir, "censored.mp4", "v:0"), 5.0, 0.05);
    const std::vector<float> audio = decodeAudio(dir, "censored.mp4");
    const double normal = rms(audio, 0.2, 0.8);
    EXPECT_NEAR(normal, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_LT(rms(audio, 1.1, 1.4), 0.005) << "the first cue's mute is missing";
    EXPECT_NEAR(rms(audio, 2.0, 4.5), normal, 0.03);
}

} // namespace
