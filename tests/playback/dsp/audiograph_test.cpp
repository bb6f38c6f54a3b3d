#include "tests/playback/dsp/testsource.h"
#include "ui/playback/dsp/audiograph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

using veilcast::playback::dsp::AudioGraph;
using veilcast::playback::dsp::AudioParam;
using veilcast::playback::dsp::GraphState;
using veilcast::testing::ConstantSource;

namespace {

constexpr int kRate = 48000;

std::vector<float> render(AudioGraph &graph, std::size_t frames, std::size_t block = 256)
{
    std::vector<float> out(frames * 2);
    for (std::size_t done = 0; done < frames; done += block)
        graph.render(out.data() + done * 2, std::min(block, frames - done));
    return out;
}

float left(const std::vector<float> &out, std::size_t frame)
{
    return out[2 * frame];
}

// The expected master gain at frame n for one scheduling script, as a plain function of n.
struct RampCase
{
    const char *name;
    std::function<void(const AudioParam &)> schedule;
    std::function<double(double)> expectedGain;
};

void PrintTo(const RampCase &ramp, std::ostream *out)
{
    *out << ramp.name;
}

class MasterGainAutomation : public testing::TestWithParam<RampCase>
{
};

TEST_P(MasterGainAutomation, GainFollowsTheScheduleSampleBySample)
{
    AudioGraph graph(kRate);
    ConstantSource source(0.5f, -0.25f);
    graph.setSource(&source);
    GetParam().schedule(graph.masterGain());
    const auto out = render(graph, 2400);
    for (std::size_t n = 0; n < 2400; ++n) {
        const double gain = GetParam().expectedGain(static_cast<double>(n));
        ASSERT_NEAR(out[2 * n], 0.5 * gain, 1e-5) << "frame " << n;
        ASSERT_NEAR(out[2 * n + 1], -0.25 * gain, 1e-5) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, MasterGainAutomation,
    testing::Values(
        // 10 ms is 480 frames: the ramp starts at the present value and lands exactly on time.
        RampCase{"RampFromPresentValue",
                 [](const AudioParam &gain) { gain.linearRampToValueAtTime(0, 0.01); },
                 [](double n) {
                     return n >= 480 ? 0.0 : 1.0 - n / 480;
                 }},
        RampCase{"SetValueJumpsAtItsTime", [](const AudioParam &gain) { gain.setValueAtTime(0.25f, 0.02); },
                 [](double n) {
                     return n >= 960 ? 0.25 : 1.0;
                 }},
        // A ramp after a later value starts from that value at that time (Web Audio's order).
        RampCase{"RampChainsAfterPendingValue",
                 [](const AudioParam &gain) {
                     gain.setValueAtTime(0, 0.01);
                     gain.linearRampToValueAtTime(1, 0.02);
                 },
                 [](double n) {
                     return n < 480 ? 1.0 : n >= 960 ? 1.0 : (n - 480) / 480;
                 }},
        // Cancelling from a time removes the later changes only.
        RampCase{"CancelDropsLaterChanges",
                 [](const AudioParam &gain) {
                     gain.setValueAtTime(0.5f, 0.01);
                     gain.setValueAtTime(0.1f, 0.03);
                     gain.cancelScheduledValues(0.02);
                 },
                 [](double n) {
                     return n >= 480 ? 0.5 : 1.0;
                 }},
        // Two ramps to the same time: the newer target replaces the older one.
        RampCase{"SameTimeRampReplaced",
                 [](const AudioParam &gain) {
                     gain.linearRampToValueAtTime(0, 0.01);
                     gain.linearRampToValueAtTime(0.5f, 0.01);
                 },
                 [](double n) {
                     return n >= 480 ? 0.5 : 1.0 - 0.5 * n / 480;
                 }}),
    [](const testing::TestParamInfo<RampCase> &info) { return info.param.name; });

TEST(AudioGraph, RampScheduledLaterStartsFromTheValueThenSounding)
{
    AudioGraph graph(kRate);
    ConstantSource source(1, 1);
    graph.setSource(&source);
    graph.masterGain().setValueAtTime(0.2f, 0);
    render(graph, 1000);
    const double now = graph.currentTime();
    ASSERT_DOUBLE_EQ(now, 1000.0 / kRate);
    graph.masterGain().linearRampToValueAtTime(1, now + 0.01);
    const auto out = render(graph, 600);
    EXPECT_NEAR(left(out, 0), 0.2, 1e-6);
    EXPECT_NEAR(left(out, 240), 0.6, 1e-5);
    EXPECT_NEAR(left(out, 480), 1.0, 1e-6);
    EXPECT_NEAR(left(out, 599), 1.0, 1e-6);
}

TEST(AudioGraph, CancellingARampHalfWayHoldsTheValueReached)
{
    AudioGraph graph(kRate);
    ConstantSource source(1, 1);
    graph.setSource(&source);
    graph.masterGain().linearRampToValueAtTime(0, 0.02); // 960 frames
    render(graph, 480);
    graph.masterGain().cancelScheduledValues(graph.currentTime());
    const auto out = render(graph, 480);
    EXPECT_NEAR(left(out, 0), 0.5, 1e-5);
    EXPECT_NEAR(left(out, 479), 0.5, 1e-5);
    EXPECT_NEAR(graph.masterGain().value(), 0.5, 1e-5);
}

TEST(AudioGraph, OscillatorSoundsFromStartToStopThroughTheBleepGain)
{
    AudioGraph graph(kRate);
    graph.bleepGain().setValueAtTime(0.5f, 0);
    auto oscillator = graph.createOscillator();
    ASSERT_TRUE(oscillator);
    oscillator->frequency().setValueAtTime(1000, 0);
    oscillator->start(0.01);
    oscillator->stop(0.03);
    const auto out = render(graph, 2000);
    for (std::size_t n = 0; n < 2000; ++n) {
        double expected = 0;
        if (n >= 480 && n < 1440)
            expected = 0.5 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(n - 480) / kRate);
        ASSERT_NEAR(out[2 * n], expected, 1e-5) << "frame " << n;
        ASSERT_EQ(out[2 * n], out[2 * n + 1]) << "the tone is the same on both channels";
    }
    EXPECT_EQ(graph.voicesInUse(), 0u) << "a stopped voice disconnects itself";
}

TEST(AudioGraph, VoicesAreReusedOnlyAfterTheyStopped)
{
    AudioGraph graph(kRate);
    std::vector<veilcast::playback::dsp::Oscillator> oscillators;
    while (auto oscillator = graph.createOscillator())
        oscillators.push_back(*oscillator);
    ASSERT_EQ(oscillators.size(), AudioGraph::kVoices);
    oscillators.front().stop(0.001);
    EXPECT_FALSE(graph.createOscillator()) << "no voice is free before the stop was rendered";
    render(graph, 100);
    auto reused = graph.createOscillator();
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->slot(), oscillators.front().slot());
}

TEST(AudioGraph, AnalyserReadsTheProgrammeAfterTheMasterGainAndNotTheTone)
{
    AudioGraph graph(kRate, 64);
    ConstantSource source(0.6f, 0.2f); // mono mix 0.4
    graph.setSource(&source);
    graph.masterGain().setValueAtTime(0.5f, 0);
    auto oscillator = graph.createOscillator();
    oscillator->frequency().setValueAtTime(1000, 0);
    oscillator->start(0);
    const auto out = render(graph, 1000);
    ASSERT_GT(std::abs(left(out, 990) - 0.3f), 0.01f) << "the tone is in the output";

    std::vector<float> window(64);
    graph.getFloatTimeDomainData(window);
    for (float sample : window)
        EXPECT_FLOAT_EQ(sample, 0.2f);
    std::vector<std::uint8_t> bytes(32);
    graph.getByteTimeDomainData(bytes);
    for (std::uint8_t byte : bytes)
        EXPECT_EQ(byte, static_cast<int>(std::floor(128 * 1.2)));
}

TEST(AudioGraph, AnalyserWindowIsTheLatestSamplesOldestFirst)
{
    AudioGraph graph(kRate, 64);
    veilcast::testing::SineSource source(440, 0.8);
    graph.setSource(&source);
    const auto out = render(graph, 1000, 333);
    std::vector<float> window(64);
    graph.getFloatTimeDomainData(window);
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t frame = 1000 - 64 + i;
        EXPECT_FLOAT_EQ(window[i], 0.5f * (out[2 * frame] + out[2 * frame + 1]));
    }
}

TEST(AudioGraph, SuspendedGraphStopsTheClockAndDoesNotConsumeTheSource)
{
    AudioGraph graph(kRate);
    ConstantSource source(1, 1);
    graph.setSource(&source);
    render(graph, 480);
    graph.suspend();
    const auto silent = render(graph, 480);
    EXPECT_EQ(graph.framesRendered(), 480);
    EXPECT_EQ(source.pulled, 480u);
    for (float sample : silent)
        ASSERT_EQ(sample, 0.0f);
    graph.resume();
    render(graph, 480);
    EXPECT_EQ(graph.framesRendered(), 960);
    graph.close();
    graph.resume();
    EXPECT_EQ(graph.state(), GraphState::Closed) << "a closed graph stays closed";
}

TEST(AudioGraph, ShortPullsAndNoSourceRenderSilence)
{
    struct HalfSource : veilcast::media::AudioSource
    {
        std::size_t pull(float *interleaved, std::size_t frames) noexcept override
        {
            std::fill_n(interleaved, frames, 1.0f); // frames / 2 stereo frames
            return frames / 2;
        }
    } half;
    AudioGraph graph(kRate);
    graph.setSource(&half);
    auto out = render(graph, 256, 256);
    EXPECT_EQ(left(out, 127), 1.0f);
    EXPECT_EQ(left(out, 128), 0.0f);
    graph.setSource(nullptr);
    out = render(graph, 256, 256);
    EXPECT_EQ(left(out, 0), 0.0f);
}

} // namespace
