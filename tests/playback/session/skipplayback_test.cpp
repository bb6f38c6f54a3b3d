// Skips as the viewer gets them: a clip whose pictures show their own number and whose sound is
// a ramp that gives the media time of every sample, played in real time by the studio's session
// (real player, audio graph and SDL output, with SDL's disk driver capturing what goes out).
// Nothing from inside a skip may reach the screen or the output, and each jump must leave the
// skip at its start and land exactly on its landing.
#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/session/playbacksession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <tuple>

using namespace veilcast;
using namespace veilcast::testsupport;
using model::Cue;

namespace {

constexpr double kFps = 25;
constexpr int kRate = 48000;
// The sound's value at media time t, and back. Never near 0, so silence stands apart.
constexpr double kRampBase = 0.1;
constexpr double kRampSlope = 0.2;
double rampTime(float value)
{
    return (value - kRampBase) / kRampSlope;
}

std::filesystem::path makeRampClip(const TempDir &dir, const std::string &name)
{
    return makeMedia(dir, name,
                     {"-f", "lavfi", "-i",
                      QString("nullsrc=s=64x48:r=%1:d=4,geq=lum='16+2*N':cb=128:cr=128").arg(kFps), "-f",
                      "lavfi", "-i",
                      QString("aevalsrc=%1+%2*t:s=%3:c=stereo:d=4").arg(kRampBase).arg(kRampSlope).arg(kRate),
                      "-c:v", "libx264", "-qp", "0", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "pcm_f32le"});
}

struct Played
{
    std::vector<std::pair<double, int>> frames; // each picture shown: its time and its number
    std::vector<std::tuple<std::string, double, double>> jumps;
    std::vector<double> soundTimes; // media time of each captured sample that is not silence
};

Played play(const TempDir &dir, const std::filesystem::path &clip, std::vector<Cue> cues, double startMs,
            double rate)
{
    const auto raw = dir.path() / (clip.stem().string() + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    Played played;
    {
        playback::PlaybackSession session;
        std::mutex mutex;
        session.player().setSyncObserver([&](double frameSeconds, double) {
            media::VideoFramePtr frame = session.player().currentFrame();
            std::lock_guard lock(mutex);
            played.frames.emplace_back(frameSeconds, frame ? pictureNumber(*frame) : -1);
        });
        bool ended = false;
        session.setHooks({[&](const Cue &cue, double fromMs, double targetMs) {
                              played.jumps.emplace_back(cue.id(), fromMs / 1000, targetMs / 1000);
                          },
                          [&] { ended = true; },
                          [&](const media::PlayerError &error) {
                              ADD_FAILURE() << error.message;
                          }});
        session.setCues(std::move(cues));
        session.setPlaybackRate(rate);
        session.openMedia(clip.string(), startMs);
        bool readyChecked = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && !session.error() && std::chrono::steady_clock::now() < deadline) {
            session.processEvents();
            session.step();
            if (!readyChecked && session.isPlaying()) {
                // The picture put up by the open or seek, which the sync observer does not see.
                readyChecked = true;
                media::VideoFramePtr first = session.player().currentFrame();
                if (first) {
                    std::lock_guard lock(mutex);
                    played.frames.insert(played.frames.begin(), {first->timeSeconds, pictureNumber(*first)});
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_TRUE(ended) << "playback did not end";
        session.player().setSyncObserver({});
    }
    std::string bytes = readAll(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (std::abs(samples[i]) > 0.05f)
            played.soundTimes.push_back(rampTime(samples[i]));
    }
    return played;
}

struct Jump
{
    const char *cue;
    double from, landing;
};

struct Case
{
    const char *name;
    const char *container;
    std::vector<Cue> cues;
    double startMs;
    double soundFrom; // where the programme's sound starts
    std::vector<Jump> jumps;
    std::vector<std::pair<double, double>> stretches; // from each skip's start to its landing
    double rate = 1;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Where a block of sound starts after a seek is known to the container's stamp only: to the
// millisecond in Matroska, to the sample in QuickTime. Between seeks the player counts samples. At
// another rate the tempo filter blends overlapping windows, which blurs a sample's time by one or
// two samples.
double stampTolerance(const Case &c)
{
    const double blur = c.rate == 1 ? 0.25 / kRate : 2.0 / kRate;
    return std::string(c.container) == "mkv" ? 0.0005 + 1.0 / kRate + blur : blur;
}

// Whether the media time runs on from one captured sample to the next. At rate 1 it moves by one
// sample; the tempo filter moves it by up to a sample and a bit while it blends its windows.
bool followsOn(const Case &c, double step)
{
    return c.rate == 1 ? std::abs(step - 1.0 / kRate) <= 0.25 / kRate : step >= 0 && step <= 3.0 / kRate;
}

Cue skip(const char *id, double startMs, double endMs)
{
    return Cue::make(id, "skip", "skip", startMs, endMs, "violence", "high");
}

class SkipPlayback : public ::testing::TestWithParam<Case>
{
};

TEST_P(SkipPlayback, NothingInsideASkipIsPresentedAndEachJumpLandsExactly)
{
    const Case &c = GetParam();
    TempDir dir;
    const auto clip = makeRampClip(dir, std::string("ramp.") + c.container);
    const Played played = play(dir, clip, c.cues, c.startMs, c.rate);

    // The jumps the studio is told of.
    ASSERT_EQ(played.jumps.size(), c.jumps.size()) << ::testing::PrintToString(played.jumps);
    for (std::size_t i = 0; i < c.jumps.size(); ++i) {
        EXPECT_EQ(std::get<0>(played.jumps[i]), c.jumps[i].cue) << i;
        EXPECT_NEAR(std::get<1>(played.jumps[i]), c.jumps[i].from, 1e-6) << i;
        EXPECT_NEAR(std::get<2>(played.jumps[i]), c.jumps[i].landing, 1e-6) << i;
    }
    auto within = [&](double t, double slack) {
        for (const auto &[start, landing] : c.stretches) {
            if (t >= start - 1e-6 && t < landing - slack)
                return true;
        }
        return false;
    };

    // Pictures: none from a skip up to its landing, each one the picture of its time.
    ASSERT_GT(played.frames.size(), 30u);
    int inside = 0;
    for (const auto &[seconds, number] : played.frames) {
        inside += within(seconds, 1e-6);
        EXPECT_EQ(number, std::lround(seconds * kFps)) << "at " << seconds;
    }
    EXPECT_EQ(inside, 0) << "pictures shown from inside a skip";

    // Sound: in media order, without a sample from a skip up to its landing, and leaving off at
    // each start and picking up at each landing to the sample (to the container's stamp after a
    // seek). The skips themselves end 50 ms before their landings, far beyond any stamp.
    const double tolerance = stampTolerance(c);
    ASSERT_GT(played.soundTimes.size(), static_cast<std::size_t>(kRate));
    EXPECT_NEAR(played.soundTimes.front(), c.soundFrom, tolerance);
    EXPECT_GT(played.soundTimes.back(), c.stretches.back().second + 0.3) << "played on after the last skip";
    int samplesInside = 0;
    std::vector<std::pair<double, double>> gaps;
    for (std::size_t i = 0; i < played.soundTimes.size(); ++i) {
        samplesInside += within(played.soundTimes[i], tolerance);
        if (i > 0 && !followsOn(c, played.soundTimes[i] - played.soundTimes[i - 1]))
            gaps.emplace_back(played.soundTimes[i - 1], played.soundTimes[i]);
    }
    EXPECT_EQ(samplesInside, 0) << "samples heard from inside a skip";
    std::vector<Jump> expectedGaps;
    for (const Jump &jump : c.jumps) {
        if (jump.from > c.soundFrom) // a jump before the sound started leaves no gap in it
            expectedGaps.push_back(jump);
    }
    ASSERT_EQ(gaps.size(), expectedGaps.size()) << ::testing::PrintToString(gaps);
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_NEAR(gaps[i].first, expectedGaps[i].from - 1.0 / kRate, tolerance) << "left off at " << i;
        EXPECT_NEAR(gaps[i].second, expectedGaps[i].landing, tolerance) << "picked up at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, SkipPlayback,
    ::testing::Values(Case{"OneSkipThenTwoTouchingSkipsInOneJump",
                           "mkv",
                           {skip("a", 1000, 1600), skip("b2", 2800, 3200), skip("b1", 2400, 2800)},
                           0,
                           0,
                           {{"a", 1.0, 1.65}, {"b2", 2.4, 3.25}},
                           {{1.0, 1.65}, {2.4, 3.25}}},
                      Case{"PlayFromTheStartOfASkip",
                           "mov",
                           {skip("s", 0, 500), skip("t", 2000, 2300)},
                           0,
                           0.55,
                           {{"s", 0, 0.55}, {"t", 2.0, 2.35}},
                           {{0, 0.55}, {2.0, 2.35}}},
                      Case{"PlayStartedInsideASkip",
                           "mkv",
                           {skip("s", 1000, 1600)},
                           1200,
                           1.65,
                           {{"s", 1.2, 1.65}},
                           {{1.0, 1.65}}},
                      Case{"OneAndAHalfTimesFaster",
                           "mov",
                           {skip("a", 1000, 1600), skip("b2", 2800, 3200), skip("b1", 2400, 2800)},
                           0,
                           0,
                           {{"a", 1.0, 1.65}, {"b2", 2.4, 3.25}},
                           {{1.0, 1.65}, {2.4, 3.25}},
                           1.5}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
