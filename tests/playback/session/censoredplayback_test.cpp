// The whole road: a clip made by ffmpeg, played by veilcast-cli through the real player, audio
// graph, censor engines and SDL output, with SDL's disk driver capturing what goes out.
#include "tests/playback/engine/mediafixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace veilcast::testsupport;

namespace {

constexpr int kRate = 48000;

struct Capture
{
    std::vector<float> left;

    // Peak and zero-crossing frequency of the left channel over [from, to) seconds of capture.
    float peak(double from, double to) const
    {
        float most = 0;
        for (std::size_t i = index(from); i < index(to); ++i)
            most = std::max(most, std::abs(left[i]));
        return most;
    }
    double frequency(double from, double to) const
    {
        int crossings = 0;
        for (std::size_t i = index(from) + 1; i < index(to); ++i)
            crossings += (left[i - 1] < 0) != (left[i] < 0);
        return crossings / 2.0 / (to - from);
    }
    std::size_t index(double seconds) const
    {
        return std::min(left.size(), static_cast<std::size_t>(std::max(0.0, seconds) * kRate));
    }
};

Capture readCapture(const std::filesystem::path &file)
{
    std::string bytes = readAll(file);
    std::vector<float> interleaved(bytes.size() / sizeof(float));
    std::memcpy(interleaved.data(), bytes.data(), interleaved.size() * sizeof(float));
    Capture capture;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2)
        capture.left.push_back(interleaved[i]);
    return capture;
}

TEST(CensoredPlayback, CapturedOutputCarriesEveryCueOnTime)
{
    TempDir dir;
    // A steady tone of amplitude 0.5: 440 Hz until 4 s, then 880 Hz, so the skip shows in the sound.
    auto clip = makeMedia(dir, "tone.mkv",
                          {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=25:d=5", "-f", "lavfi", "-i",
                           "aevalsrc=0.5*sin(2*PI*if(lt(t\\,4)\\,440\\,880)*t):s=48000:c=stereo:d=5", "-c:v",
                           "libx264", "-g", "25", "-c:a", "pcm_f32le", "-shortest"});
    auto doc = dir.write("tone.censor.json", R"({
  "version": "1.0",
  "metadata": {"title": "Tone", "durationMs": 5000},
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

    Capture capture = readCapture(raw);
    // The programme starts where the capture stops being silent.
    std::size_t first = 0;
    while (first < capture.left.size() && std::abs(capture.left[first]) < 0.02f)
        ++first;
    ASSERT_LT(first, capture.left.size());
    const double start = static_cast<double>(first) / kRate;
    auto at = [&](double media) {
        return start + media;
    };

    struct Zone
    {
        const char *name;
        double from, to; // media seconds, inside the cue with room for the ramps
        float peak;      // expected amplitude
        double hertz;    // expected tone, 0 for silence
    };
    const Zone zones[] = {
        {"programme", 0.2, 0.9, 0.4f, 440}, // tone 0.5 × volume 0.8
        {"bleep", 1.08, 1.42, 0.32f, 1000}, // 0.4 × volume, programme silent
        {"programme after bleep", 1.6, 1.9, 0.4f, 440},
        {"mute", 2.08, 2.42, 0.0f, 0},
        {"duck", 3.08, 3.42, 0.2f, 440}, // volume × 0.5
        {"programme before skip", 3.55, 3.75, 0.4f, 440},
    };
    for (const Zone &zone : zones) {
        float peak = capture.peak(at(zone.from), at(zone.to));
        EXPECT_NEAR(peak, zone.peak, 0.02f) << zone.name;
        if (zone.hertz > 0) {
            EXPECT_NEAR(capture.frequency(at(zone.from), at(zone.to)), zone.hertz, zone.hertz * 0.03)
                << zone.name;
        }
    }
    std::size_t last = capture.left.size();
    while (last > first && std::abs(capture.left[last - 1]) < 0.02f)
        --last;
    // 5 s of media less the 0.55 s jumped over; the jump may come a display refresh and a device
    // buffer late, and the seek leaves a short gap.
    double played = static_cast<double>(last - first) / kRate;
    EXPECT_GE(played, 4.44);
    EXPECT_LE(played, 4.70);
    // The jump lands at 4.35 s: what follows is the 880 Hz part from there to the end, 0.65 s.
    int highWindows = 0;
    for (double c = at(3.6); c + 0.01 <= static_cast<double>(last) / kRate; c += 0.01)
        highWindows
            += capture.peak(c, c + 0.01) > 0.3f && std::abs(capture.frequency(c, c + 0.01) - 880) < 60;
    EXPECT_NEAR(highWindows * 0.01, 0.65, 0.03);
}

} // namespace
