// The whole road: a clip made by ffmpeg, played by veilcast-cli through the real player, audio
// graph, censor engines and SDL output, with SDL's disk driver capturing what goes out. The sound
// is a chirp in quadrature, so the capture itself tells the media time and the programme's level
// at every frame (tests/support/chirpcapture.h): the censoring is checked at the frames where each
// cue's start and end are heard, whatever the device buffer and the machine load.
#include "tests/playback/engine/mediafixtures.h"
#include "tests/support/chirpcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>

using namespace veilcast::testsupport;

namespace {

constexpr double kRate = ChirpCapture::kRate;
constexpr double kMs = kRate / 1000; // frames per millisecond

// The least and the most of a level over frames [from, to).
template<typename Level> std::pair<double, double> span(double from, double to, Level level)
{
    std::pair<double, double> range{1e9, 0};
    for (auto k = static_cast<std::size_t>(from); k < static_cast<std::size_t>(to); ++k) {
        range.first = std::min(range.first, level(k));
        range.second = std::max(range.second, level(k));
    }
    return range;
}

TEST(CensoredPlayback, CapturedOutputCarriesEveryCueOnTheFramesItCovers)
{
    TempDir dir;
    Chirp chirp;
    chirp.volume = 0.8;
    auto clip = makeMedia(dir, "chirp.mkv",
                          {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=25:d=5", "-f", "lavfi", "-i",
                           QString::fromStdString(chirp.lavfi(5)), "-c:v", "libx264", "-g", "25", "-c:a",
                           "pcm_f32le", "-shortest"});
    auto doc = dir.write("chirp.censor.json", R"({
  "version": "1.0",
  "metadata": {"title": "Chirp", "durationMs": 5000},
  "cues": [
    {"id": "b", "type": "audio", "action": "bleep", "startMs": 1000, "endMs": 1500, "category": "profanity", "severity": "low"},
    {"id": "m", "type": "audio", "action": "mute", "startMs": 2000, "endMs": 2500, "category": "profanity", "severity": "low"},
    {"id": "d", "type": "audio", "action": "duck", "startMs": 3000, "endMs": 3500, "category": "profanity", "severity": "low", "params": {"duckRatio": 0.5}},
    {"id": "s", "type": "skip", "action": "skip", "startMs": 3800, "endMs": 4300, "category": "violence", "severity": "high"}
  ]
})");
    auto raw = dir.path() / "out.raw";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", QString::fromStdString(raw.string()));
    ProcessResult result = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                                      {"play", QString::fromStdString(clip.string()), "--doc",
                                       QString::fromStdString(doc.string()), "--volume", "0.8"},
                                      {}, 60000, env);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // The events, in order.
    std::vector<std::string> words;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
        words.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(words, (std::vector<std::string>{"filter bleep", "filter none", "filter mute", "filter none",
                                               "filter duck", "filter none", "skip s", "end 5.000"}))
        << result.out;
    EXPECT_NE(result.out.find(" -> 4.350"), std::string::npos) << result.out;

    const ChirpCapture capture(raw, chirp);
    ASSERT_GT(capture.size(), 4 * kRate);
    struct Cue
    {
        const char *name;
        double start, end; // media seconds
        double kept;       // the programme's level inside
        bool tone;
    };
    const Cue cues[] = {
        {"bleep", 1.0, 1.5, 0, true},
        {"mute", 2.0, 2.5, 0, false},
        {"duck", 3.0, 3.5, 0.5, false},
    };
    for (const Cue &cue : cues) {
        SCOPED_TRACE(cue.name);
        const auto start = capture.frameOf(cue.start, 1, true);
        const auto end = capture.frameOf(cue.end, 1, false);
        ASSERT_TRUE(start && end) << "the chirp around the cue is readable";
        // The programme (without the tone, for the bleep) at a frame, relative to its full level.
        auto programme = [&](std::size_t k) {
            return cue.tone ? capture.levelWithoutTone(k, cue.start) : capture.level(k);
        };
        // Untouched until 2 ms before the start (no tone yet either); at the censored level from
        // 12 ms after it until the end.
        EXPECT_GT(
            span(*start - 40 * kMs, *start - 2 * kMs, [&](std::size_t k) { return capture.level(k); }).first,
            0.97);
        const auto inside = span(*start + 12 * kMs, *end, programme);
        if (cue.kept == 0) {
            EXPECT_LT(inside.second, 0.1);
        } else {
            EXPECT_NEAR(inside.first, cue.kept, 0.03);
            EXPECT_NEAR(inside.second, cue.kept, 0.03);
        }
        // Back to the programme alone at its full level (no tone either) 12 ms after the end.
        const auto after
            = span(*end + 12 * kMs, *end + 40 * kMs, [&](std::size_t k) { return capture.level(k); });
        EXPECT_GT(after.first, 0.97);
        EXPECT_LT(after.second, 1.03);
        if (cue.tone) {
            // The 1000 Hz tone at 0.4 x the volume over the silenced programme.
            double peak = 0;
            int crossings = 0;
            for (auto k = static_cast<std::size_t>(*start + 12 * kMs); k < static_cast<std::size_t>(*end);
                 ++k) {
                peak = std::max(peak, std::abs(capture.common(k)));
                crossings += (capture.common(k - 1) < 0) != (capture.common(k) < 0);
            }
            EXPECT_NEAR(peak, 0.32, 0.01);
            EXPECT_NEAR(crossings / 2.0 / (*end - *start - 12 * kMs) * kRate, 1000, 10);
        }
    }

    // The skip: after 4.0 s of media the sound continues only from the landing at 4.35 s, to the end.
    double firstAfter = 1e9;
    double last = 0;
    for (const auto &mark : capture.marks()) {
        if (mark.media > 4.0)
            firstAfter = std::min(firstAfter, mark.media);
        last = std::max(last, mark.media);
    }
    EXPECT_GE(firstAfter, 4.35 + 0.02 - 0.001) << "a mark is a 40 ms window: its middle lies 20 ms in";
    EXPECT_LE(firstAfter, 4.35 + 0.02 + 0.01);
    EXPECT_GE(last, 5.0 - 0.02 - 0.01);
}

} // namespace
