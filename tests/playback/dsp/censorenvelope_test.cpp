// The censor envelope rendered offline through the graph, fed by a source that stamps its sound
// with media time: every ramp must start on the frame whose media time reaches its cue, whatever
// the block size, the playback rate or a jump in between.
#include "tests/playback/dsp/testsource.h"
#include "ui/playback/dsp/audiograph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <ostream>
#include <vector>

using veilcast::model::CensorPlan;
using veilcast::model::CensorPlanPtr;
using veilcast::model::Cue;
using veilcast::model::Json;
using veilcast::playback::dsp::AudioGraph;
using veilcast::testing::TimedSource;

namespace {

constexpr int kRate = 48000;
constexpr std::size_t kRamp = 480;     // 10 ms
constexpr std::size_t kFade = 240;     // 5 ms
constexpr std::size_t kToneStop = 960; // 20 ms after the fade out starts

Cue audio(const char *action, double startMs, double endMs, double duckRatio = -1)
{
    Json json = {{"id", "c"}, {"type", "audio"}, {"action", action}, {"startMs", startMs}, {"endMs", endMs}};
    if (duckRatio >= 0)
        json["params"] = {{"duckRatio", duckRatio}};
    return Cue(json);
}

CensorPlanPtr plan(std::vector<Cue> cues)
{
    return std::make_shared<const CensorPlan>(CensorPlan::build(cues));
}

std::vector<float> render(AudioGraph &graph, std::size_t frames, std::size_t block)
{
    std::vector<float> out(frames * 2);
    for (std::size_t done = 0; done < frames; done += block)
        graph.render(out.data() + done * 2, std::min(block, frames - done));
    return out;
}

// The source puts +1 on the left and -1 on the right; the tone is the same on both sides.
double programme(const std::vector<float> &out, std::size_t frame)
{
    return 0.5 * (out[2 * frame] - out[2 * frame + 1]);
}
double tone(const std::vector<float> &out, std::size_t frame)
{
    return 0.5 * (out[2 * frame] + out[2 * frame + 1]);
}

// The first frame at or after a media time, counted from a frame at `fromUs`, at a rate of
// rateNum / rateDen: exact integer arithmetic, independent of how the graph sums its times.
std::size_t frameAt(std::int64_t atUs, std::int64_t fromUs, std::int64_t rateNum = 1,
                    std::int64_t rateDen = 1)
{
    const std::int64_t numerator = (atUs - fromUs) * 48 * rateDen;
    const std::int64_t denominator = 1000 * rateNum;
    return static_cast<std::size_t>((numerator + denominator - 1) / denominator);
}

// The programme gain of a ramp that starts at frame `start` from `from` towards `to`.
double rampAt(std::size_t frame, std::size_t start, double from, double to)
{
    if (frame <= start)
        return from;
    const double done = std::min(1.0, static_cast<double>(frame - start) / kRamp);
    return from + (to - from) * done;
}

struct RampCase
{
    const char *name;
    const char *action;
    double startMs, endMs;
    double duckRatio; // kept fraction while ducking
    double playFromMs;
    std::int64_t rateNum, rateDen;
    std::size_t block;  // device callback size
    std::size_t maxRun; // the source's chunking
};

void PrintTo(const RampCase &c, std::ostream *out)
{
    *out << c.name;
}

class RampOnTheCueFrame : public testing::TestWithParam<RampCase>
{
};

TEST_P(RampOnTheCueFrame, StartsAndReleasesOnTheExactFrame)
{
    const RampCase &c = GetParam();
    const double rate = static_cast<double>(c.rateNum) / static_cast<double>(c.rateDen);
    const double held = c.duckRatio;
    TimedSource source(c.playFromMs / 1000, rate);
    source.maxRun = c.maxRun;
    AudioGraph graph(kRate);
    graph.setSource(&source);
    graph.setPlan(plan({audio(c.action, c.startMs, c.endMs, c.action == std::string("duck") ? held : -1)}));

    const auto fromUs = static_cast<std::int64_t>(std::llround(c.playFromMs * 1000));
    const std::size_t start = frameAt(std::llround(c.startMs * 1000), fromUs, c.rateNum, c.rateDen);
    // Audio cues hold through their end: the release starts a microsecond after it.
    const std::size_t release = frameAt(std::llround(c.endMs * 1000) + 1, fromUs, c.rateNum, c.rateDen);
    const auto out = render(graph, release + kRamp + 100, c.block);
    for (std::size_t n = 0; n < release + kRamp + 100; ++n) {
        const double expected = n < release ? rampAt(n, start, 1, held) : rampAt(n, release, held, 1);
        ASSERT_NEAR(programme(out, n), expected, 1e-5) << "frame " << n << " (start " << start << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cues, RampOnTheCueFrame,
    testing::Values(
        RampCase{"MuteOnAFrameBoundary", "mute", 1000, 1200, 0, 0, 1, 1, 1024, SIZE_MAX},
        RampCase{"MuteBetweenFramesSmallBlocks", "mute", 1234.567, 1400.001, 0, 0, 1, 1, 333, SIZE_MAX},
        RampCase{"DuckInChunkedRuns", "duck", 777.777, 901.5, 0.3, 0, 1, 1, 1024, 700},
        RampCase{"MuteAtRateOneAndAHalf", "mute", 1000.01, 1100, 0, 0, 3, 2, 1024, 2048},
        RampCase{"DuckAtRateOneAndAHalfFromASeek", "duck", 2000.3, 2222.2, 0.5, 1500.5, 3, 2, 441, 2048},
        RampCase{"MuteAtHalfRate", "mute", 301.2, 420, 0, 250, 1, 2, 512, 1000}),
    [](const testing::TestParamInfo<RampCase> &info) { return info.param.name; });

TEST(CensorEnvelope, AJumpSetsTheGainAtOnceAndLaterRampsCountFromTheNewTime)
{
    // Playing from 0, a seek after 10000 frames lands 100 ms inside a mute; a second one after
    // another 10000 frames lands before a later mute, whose ramp starts on its own frame.
    TimedSource source(0);
    source.jumpAfter(10000, 1.1);
    AudioGraph graph(kRate);
    graph.setSource(&source);
    graph.setPlan(plan({audio("mute", 1000, 1500), audio("mute", 3000, 3500)}));
    auto out = render(graph, 10000, 1024);
    EXPECT_NEAR(programme(out, 9999), 1, 1e-6);
    out = render(graph, 10000, 1024);
    for (std::size_t n = 0; n < 10000; ++n)
        ASSERT_EQ(programme(out, n), 0) << "nothing from inside the cue is heard, frame " << n;

    source.jumpAfter(0, 2.9);
    out = render(graph, 10000, 1024);
    EXPECT_NEAR(programme(out, 0), 1, 1e-6) << "the jump out of the cue restores the gain at once";
    const std::size_t start = frameAt(3'000'000, 2'900'000);
    for (std::size_t n = 0; n < start + kRamp + 10; ++n)
        ASSERT_NEAR(programme(out, n), rampAt(n, start, 1, 0), 1e-5) << "frame " << n;
}

TEST(CensorEnvelope, APauseHoldsTheRampWhereItWas)
{
    TimedSource source(0.99);
    AudioGraph graph(kRate);
    graph.setSource(&source);
    graph.setPlan(plan({audio("mute", 1000, 2000)}));
    const std::size_t start = frameAt(1'000'000, 990'000);
    auto out = render(graph, start + 200, 100);
    EXPECT_NEAR(programme(out, start + 199), rampAt(start + 199, start, 1, 0), 1e-5);
    source.paused = true;
    out = render(graph, 2000, 100);
    for (std::size_t n = 0; n < 2000; ++n)
        ASSERT_EQ(out[2 * n], 0) << "silence while paused";
    source.paused = false;
    out = render(graph, 400, 100);
    for (std::size_t n = 0; n < 400; ++n)
        ASSERT_NEAR(programme(out, n), rampAt(start + 200 + n, start, 1, 0), 1e-5) << "frame " << n;
}

TEST(CensorEnvelope, BleepFadesInAtItsStartLevelAndStopsItsToneAfterTheFadeOut)
{
    TimedSource source(0, 1, 0.5f);
    AudioGraph graph(kRate);
    graph.setSource(&source);
    graph.setPlan(plan({audio("bleep", 100, 200), audio("bleep", 300, 400)}));
    graph.setVolume(1);
    const std::size_t start = frameAt(100'000, 0);
    const std::size_t release = frameAt(200'001, 0);
    auto out = render(graph, release, 1024);
    for (std::size_t n = 0; n < release; ++n) {
        const double into = n < start ? 0 : static_cast<double>(n - start);
        const double level = n < start ? 0 : 0.4 * std::min(1.0, into / kFade);
        ASSERT_NEAR(tone(out, n), level * std::sin(2 * std::numbers::pi * 1000 * into / kRate), 1e-4)
            << "frame " << n;
        ASSERT_NEAR(programme(out, n), 0.5 * rampAt(n, start, 1, 0), 1e-5) << "frame " << n;
    }
    EXPECT_TRUE(graph.toneSounding());

    // Leaving: the tone fades out within 5 ms and stops 20 ms after the fade starts; the programme
    // is back within 10 ms. A volume change meanwhile moves the programme only.
    graph.setVolume(0.5f);
    out = render(graph, kToneStop - 1, 1024);
    EXPECT_GT(std::abs(tone(out, kFade / 2)), 0.0);
    for (std::size_t n = kFade; n < kToneStop - 1; ++n)
        ASSERT_EQ(tone(out, n), 0) << "frame " << n;
    EXPECT_NEAR(programme(out, kRamp), 0.25, 1e-6);
    EXPECT_TRUE(graph.toneSounding());
    render(graph, 1, 1);
    EXPECT_FALSE(graph.toneSounding());

    // The second bleep takes its level from the volume it starts with.
    const std::size_t second = frameAt(300'000, 0) - release - kToneStop;
    out = render(graph, second + 2000, 1024);
    double peak = 0;
    for (std::size_t n = second + kFade; n < second + 2000; ++n)
        peak = std::max(peak, std::abs(tone(out, n)));
    EXPECT_NEAR(peak, 0.2, 1e-3);
}

TEST(CensorEnvelope, UserMuteSilencesTheProgrammeAndABleepThatStarts)
{
    TimedSource source(0.09);
    AudioGraph graph(kRate);
    graph.setSource(&source);
    graph.setVolume(0);
    graph.setPlan(plan({audio("bleep", 100, 200)}));
    const auto out = render(graph, 4800, 1024);
    for (std::size_t n = 0; n < 4800; ++n)
        ASSERT_EQ(out[2 * n], 0) << "frame " << n;
}

TEST(CensorEnvelope, ANewPlanActsFromTheNextRenderedFrameWithARamp)
{
    TimedSource source(5);
    AudioGraph graph(kRate);
    graph.setSource(&source);
    graph.setPlan(plan({}));
    render(graph, 1000, 500);
    graph.setPlan(plan({audio("duck", 0, 60000, 0.25)}));
    auto out = render(graph, 1000, 500);
    for (std::size_t n = 0; n < 1000; ++n)
        ASSERT_NEAR(programme(out, n), rampAt(n, 0, 1, 0.25), 1e-5) << "frame " << n;
    graph.setPlan(nullptr);
    out = render(graph, 1000, 500);
    EXPECT_NEAR(programme(out, kRamp), 1, 1e-6) << "no plan, no censoring";
}

} // namespace
