// The render's sound and cuts: the bleep tone, the mute and the duck where the preview's envelope
// puts them, and skips cut from picture and sound alike with continuous time.
#include "tests/render/renderclips.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

using namespace veilcast;
using namespace veilcast::rendertest;

namespace {

TEST(RenderSound, BleepMuteAndDuckAsThePreviewPlaysThem)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    const auto film = makeClip(dir, "film", {.seconds = 6});
    const auto doc = dir.write("film.censor.json", R"({"metadata":{},"cues":[
      {"id":"a","type":"audio","action":"bleep","startMs":1000,"endMs":2000},
      {"id":"b","type":"audio","action":"mute","startMs":3000,"endMs":3500},
      {"id":"c","type":"audio","action":"duck","startMs":4000,"endMs":5000,"params":{"duckRatio":0.25}}]})");
    // MP4 states the encoder's priming, so the decoded sound starts where the film does.
    const auto out = dir.path() / "censored.mp4";
    const ProcessResult rendered
        = cli({"render", q(film), "--doc", q(doc), "-o", q(out), "--preset", "ultrafast"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

    const std::vector<float> sound = soundOf(out);
    ASSERT_NEAR(sound.size() / 48000.0, 6.0, 0.05);
    struct Window
    {
        double from, to;
        double tone;  // amplitude of the programme's 440 Hz
        double bleep; // amplitude of the 1000 Hz bleep
    };
    const Window windows[] = {
        {0.2, 0.95, 0.5, 0},    // untouched
        {1.02, 1.98, 0, 0.4},   // the bleep replaces the programme
        {2.1, 2.9, 0.5, 0},     // back
        {3.03, 3.47, 0, 0},     // muted
        {4.03, 4.97, 0.125, 0}, // ducked to a quarter
        {5.1, 5.9, 0.5, 0},
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.from);
        EXPECT_NEAR(toneAmplitude(sound, 440, w.from, w.to), w.tone, 0.02);
        EXPECT_NEAR(toneAmplitude(sound, 1000, w.from, w.to), w.bleep, 0.02);
    }
    EXPECT_LT(rms(sound, 3.03, 3.47), 0.003);
    // The changes start on their cues' first moments, with the envelope's short ramps: 5 ms for
    // the tone, 10 ms for the programme.
    EXPECT_LT(toneAmplitude(sound, 1000, 0.94, 0.998), 0.02);
    EXPECT_GT(toneAmplitude(sound, 1000, 1.006, 1.06), 0.35);
    EXPECT_GT(rms(sound, 2.95, 2.998), 0.3);
    EXPECT_LT(rms(sound, 3.012, 3.03), 0.01);
    EXPECT_GT(rms(sound, 3.512, 3.56), 0.3);
}

// The frame numbers of every picture of a file, in order (from the code in its top rows).
std::vector<int> frameNumbersOf(const std::filesystem::path &file)
{
    const ProcessResult run
        = ffmpeg({"-i", q(file), "-an", "-vf", QString("crop=%1:%2:0:0").arg(kClipWidth).arg(kCodeRows),
                  "-fps_mode", "passthrough", "-pix_fmt", "gray", "-f", "rawvideo", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const size_t frameBytes = static_cast<size_t>(kClipWidth) * kCodeRows;
    std::vector<int> numbers;
    for (size_t at = 0; at + frameBytes <= run.out.size(); at += frameBytes) {
        int number = 0;
        for (int bit = 0; bit < kClipWidth / 20; ++bit)
            number |= (static_cast<unsigned char>(run.out[at + (kCodeRows / 2) * kClipWidth + bit * 20 + 10])
                               > 128
                           ? 1
                           : 0)
                      << bit;
        numbers.push_back(number);
    }
    return numbers;
}

TEST(RenderSound, SkipsAreCutFromPictureAndSound)
{
    REQUIRE_PEER("ffmpeg");
    REQUIRE_PEER("ffprobe");
    REQUIRE_PEER("mpv");
    TempDir dir;
    const auto film = makeClip(dir, "film");
    // Playback leaves the skip 50 ms after its end: 3.000 to 4.050 s never plays.
    const auto doc = dir.write("film.censor.json", R"({"metadata":{},"cues":[
      {"id":"s","type":"skip","action":"skip","startMs":3000,"endMs":4000},
      {"id":"m","type":"audio","action":"mute","startMs":5000,"endMs":5500}]})");
    const auto out = dir.path() / "censored.webm";
    const ProcessResult rendered
        = cli({"render", q(film), "--doc", q(doc), "-o", q(out), "--crf", "30", "--preset", "ultrafast"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

    // Pictures 75 (3.00 s) to 101 (4.04 s) are gone, and nothing else.
    std::vector<int> expected;
    for (int n = 0; n < 200; ++n)
        if (n < 75 || n > 101)
            expected.push_back(n);
    EXPECT_EQ(frameNumbersOf(out), expected);

    // Both streams are 1.05 s shorter, and the sound stays with the picture: the mute at 5 s of
    // the film is heard 1.05 s earlier.
    const ProcessResult probe = testsupport::runProcess(
        tool("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", q(out)});
    EXPECT_EQ(probe.err, "");
    EXPECT_NEAR(std::stod(probe.out), 6.95, 0.05);
    const std::vector<float> sound = soundOf(out);
    EXPECT_NEAR(sound.size() / 48000.0, 6.95, 0.05);
    EXPECT_NEAR(toneAmplitude(sound, 440, 2.5, 2.99), 0.5, 0.03);
    EXPECT_NEAR(toneAmplitude(sound, 440, 3.01, 3.5), 0.5, 0.03); // straight on after the cut
    EXPECT_GT(rms(sound, 3.9, 3.94), 0.3);
    EXPECT_LT(rms(sound, 3.97, 4.43), 0.01);
    EXPECT_GT(rms(sound, 4.48, 4.6), 0.3);

    // Peers read and play it without a complaint.
    const ProcessResult decoded = ffmpeg({"-i", q(out), "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.err, "");
    const ProcessResult played
        = testsupport::runProcess(tool("mpv"),
                                  {"--no-config", "--vo=null", "--ao=null", "--ao-null-untimed", "--untimed",
                                   "--no-input-terminal", "--msg-level=all=error", q(out)},
                                  {}, 60000);
    EXPECT_TRUE(played.finished);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err, "");
}

// A fragmented MP4 holds the same pictures and time as the one-index file, and stays seekable.
TEST(RenderSound, AFragmentedMp4HoldsTheSameFilmAndSeeks)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    const auto film = makeClip(dir, "film");
    const auto doc = dir.write("film.censor.json", R"({"metadata":{},"cues":[
      {"id":"s","type":"skip","action":"skip","startMs":3000,"endMs":4000}]})");
    const auto out = dir.path() / "censored.mp4";
    const ProcessResult rendered
        = cli({"render", q(film), "--doc", q(doc), "-o", q(out), "--preset", "ultrafast", "--fragmented"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("moof"), std::string::npos);
    EXPECT_NE(bytes.find("mfra"), std::string::npos); // the random-access table at the end

    std::vector<int> expected;
    for (int n = 0; n < 200; ++n)
        if (n < 75 || n > 101)
            expected.push_back(n);
    EXPECT_EQ(frameNumbersOf(out), expected);
    EXPECT_NEAR(soundOf(out).size() / 48000.0, 6.95, 0.05);

    // A seek lands on the picture at that time: 5 s of the output is picture 152 of the film.
    const ProcessResult seek = ffmpeg({"-ss", "5", "-i", q(out), "-frames:v", "1", "-c:v", "png", "-f",
                                       "image2", q(dir.path() / "at5.png")});
    ASSERT_EQ(seek.exitCode, 0) << seek.err;
    const std::vector<int> seen = frameNumbersOf(dir.path() / "at5.png");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 152, 1);
    const ProcessResult decoded = ffmpeg({"-i", q(out), "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.err, "");
}

} // namespace
