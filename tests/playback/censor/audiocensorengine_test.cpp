/*
 * Tests AudioCensorEngine, which turns a censor plan, a playback time and a volume into an active
 * audio filter, applies it through an AudioGraph, and reports levels. The tests' sources carry the
 * programme as +p left and -p right, so tone() and programme() split the bleep tone from the
 * programme's gain in rendered frames. The cases cover which filter wins at a given time, a plan
 * set before init, bleep level latching, the level meter's formula, graph lifetime with a fake
 * device, and a device that fails to open.
 */
#include "tests/playback/dsp/testsource.h"
#include "ui/playback/censor/audiocensorengine.h"
#include "ui/playback/dsp/audiodevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

using veilcast::model::CensorPlan;
using veilcast::model::CensorPlanPtr;
using veilcast::model::Cue;
using veilcast::model::Json;
using veilcast::playback::AudioCensorEngine;
using veilcast::playback::dsp::AudioGraph;
using veilcast::testing::ConstantSource;
using veilcast::testing::TimedSource;

namespace {

// Builds a cue with id "c" and merges the extra keys in. An extra key with the same name replaces
// the base value, as with "enabled" or "params".
Cue cue(const char *type, const char *action, double startMs, double endMs, Json extra = Json::object())
{
    Json json = {{"id", "c"}, {"type", type}, {"action", action}, {"startMs", startMs}, {"endMs", endMs}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    return Cue(json);
}

Cue audio(const char *action, double startMs, double endMs, Json extra = Json::object())
{
    return cue("audio", action, startMs, endMs, std::move(extra));
}

CensorPlanPtr plan(const std::vector<Cue> &cues)
{
    return std::make_shared<const CensorPlan>(CensorPlan::build(cues));
}

// Renders in blocks of at most 128 frames. For example, 600 frames are four blocks of 128 followed
// by one of 88.
std::vector<float> render(AudioGraph &graph, std::size_t frames)
{
    std::vector<float> out(frames * 2);
    for (std::size_t done = 0; done < frames; done += 128)
        graph.render(out.data() + done * 2, std::min<std::size_t>(128, frames - done));
    return out;
}

// With the programme at +p on the left and -p on the right, the tone (identical on both sides)
// and the programme separate again.
double tone(const std::vector<float> &out, std::size_t frame)
{
    // The programme's +p and -p cancel in the average, leaving the tone.
    return 0.5 * (out[2 * frame] + out[2 * frame + 1]);
}
double programme(const std::vector<float> &out, std::size_t frame)
{
    // The tone cancels in the half-difference, leaving the programme's gain-scaled value.
    return 0.5 * (out[2 * frame] - out[2 * frame + 1]);
}

// One filter case: the cues, the time and volume passed to update, the expected filter name and
// mute flag, and the expected programme value in the first rendered frame.
struct FilterCase
{
    const char *name;
    std::vector<Cue> cues;
    double timeMs;
    double volume;
    const char *filter;
    bool muted;
    double gain;
};

// gtest prints a failing parameter through this, by name rather than as raw bytes.
void PrintTo(const FilterCase &filterCase, std::ostream *out)
{
    *out << filterCase.name;
}

class FilterChoice : public testing::TestWithParam<FilterCase>
{
};

// The player's sound starts at the reported time: the first frame heard there is censored as the
// interface says, with no ramp from an earlier state.
TEST_P(FilterChoice, ReportsTheFilterAtTheTimeHeardAndTheGraphAppliesIt)
{
    const FilterCase &c = GetParam();
    TimedSource source(c.timeMs / 1000);
    AudioCensorEngine engine;
    engine.init(&source);
    engine.setPlan(plan(c.cues));
    // update runs before any render, so the very first frame must already carry the final gain,
    // with no ramp.
    engine.update(c.timeMs, c.volume);
    EXPECT_EQ(engine.getActiveFilterType(), c.filter);
    EXPECT_EQ(engine.getStatus().isMutedDueToCensor, c.muted);
    EXPECT_EQ(engine.getStatus().isBleeping, c.filter == std::string("bleep"));
    const auto out = render(*engine.ctx(), 1);
    EXPECT_NEAR(programme(out, 0), c.gain, 1e-6);
}

// The cases show that both ends of a cue are inside, bleep beats mute, and mute beats duck. A duck
// gives ratio × volume: the first duck's 0.5 × 0.8 = 0.4, or 0.2 × 1 without params. Volume 0
// silences while the filter stays "none". Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Cues, FilterChoice,
    testing::Values(
        FilterCase{"StartIsInside", {audio("mute", 1000, 2000)}, 1000, 1, "mute", true, 0},
        FilterCase{"EndIsInside", {audio("mute", 1000, 2000)}, 2000, 1, "mute", true, 0},
        FilterCase{"AfterEndIsOutside", {audio("mute", 1000, 2000)}, 2000.5, 1, "none", false, 1},
        FilterCase{
            "BleepBeatsMute", {audio("mute", 0, 5000), audio("bleep", 0, 5000)}, 100, 1, "bleep", true, 0},
        FilterCase{
            "MuteBeatsDuck", {audio("duck", 0, 5000), audio("mute", 0, 5000)}, 100, 1, "mute", true, 0},
        FilterCase{"FirstDuckInListWins",
                   {audio("duck", 0, 5000, {{"params", {{"duckRatio", 0.5}}}}),
                    audio("duck", 0, 5000, {{"params", {{"duckRatio", 0.1}}}})},
                   100,
                   0.8,
                   "duck",
                   false,
                   0.4},
        FilterCase{"DuckWithoutParamsUsesOneFifth", {audio("duck", 0, 5000)}, 100, 1, "duck", false, 0.2},
        FilterCase{"DuckRatioZeroSilencesButStaysDuck",
                   {audio("duck", 0, 5000, {{"params", {{"duckRatio", 0}}}})},
                   100,
                   1,
                   "duck",
                   false,
                   0},
        FilterCase{"UserMuteSilencesWhateverTheCues", {}, 100, 0, "none", false, 0},
        FilterCase{"DisabledCueNeverApplies",
                   {audio("mute", 0, 5000, {{"enabled", false}})},
                   100,
                   0.7,
                   "none",
                   false,
                   0.7},
        FilterCase{
            "EnabledTrueApplies", {audio("mute", 0, 5000, {{"enabled", true}})}, 100, 1, "mute", true, 0},
        FilterCase{"UnknownActionIsIgnored", {audio("reverse", 0, 5000)}, 100, 0.5, "none", false, 0.5},
        FilterCase{"VideoAndSkipCuesAreNotAudio",
                   {cue("video", "mute", 0, 5000), cue("skip", "skip", 0, 5000)},
                   100,
                   1,
                   "none",
                   false,
                   1},
        FilterCase{"EmptyListPassesTheVolume", {}, 100, 0.35, "none", false, 0.35}),
    [](const testing::TestParamInfo<FilterCase> &info) { return info.param.name; });

// The mute plan given before init takes effect once the graph exists. After the plan is cleared,
// only the last of 600 frames is checked for full gain.
TEST(AudioCensorEngine, AnEmptyPlanBypassesAndAPlanSetBeforeInitIsKept)
{
    TimedSource source(0.1);
    AudioCensorEngine engine;
    engine.setPlan(plan({audio("mute", 0, 5000)}));
    engine.init(&source);
    EXPECT_NEAR(programme(render(*engine.ctx(), 1), 0), 0, 1e-6);
    engine.setPlan(nullptr);
    engine.update(200, 1);
    EXPECT_EQ(engine.getActiveFilterType(), "none");
    EXPECT_NEAR(programme(render(*engine.ctx(), 600), 599), 1, 1e-6);
}

TEST(AudioCensorEngine, AVolumeChangeDuringABleepReachesOnlyTheNextBleep)
{
    TimedSource source(0.1, 1, 0.5f);
    AudioCensorEngine engine;
    engine.init(&source);
    engine.setPlan(plan({audio("bleep", 0, 1000), audio("bleep", 1200, 2000)}));
    engine.update(100, 1);
    AudioGraph &graph = *engine.ctx();
    // The largest tone magnitude over the next frames rendered.
    auto peakTone = [&](std::size_t frames) {
        const auto out = render(graph, frames);
        double peak = 0;
        for (std::size_t n = 0; n < frames; ++n)
            peak = std::max(peak, std::abs(tone(out, n)));
        return peak;
    };
    EXPECT_NEAR(peakTone(4800), 0.4, 1e-3);
    engine.update(200, 0.5);
    EXPECT_NEAR(peakTone(4800), 0.4, 1e-3) << "the level of a sounding bleep is fixed at its start";
    render(graph, 48000); // to 1.3 s: the next bleep has started
    EXPECT_NEAR(peakTone(4800), 0.2, 1e-3);
}

TEST(AudioCensorEngine, LevelsMeasureEachSideFrom32AnalyserBytesOfTheProgramme)
{
    struct Case
    {
        float left;
        float right;
        double volume;
    };
    // The level of one side: the RMS of its analyser bytes, times 4.2, clamped.
    auto expected = [](float programme, double volume) {
        const double byte = std::floor(128 * (1 + programme * volume));
        return std::min(1.0, std::abs(byte - 128) / 128 * 4.2);
    };
    for (const Case &c : {Case{0.05f, 0.05f, 1}, Case{0.3f, 0.5f, 0.5}, Case{0.9f, 0.9f, 1}, Case{0, 0, 1},
                          Case{0.2f, 0, 1}, Case{0, 0.12f, 1}, Case{-0.1f, 0.02f, 1}}) {
        ConstantSource source(c.left, c.right);
        AudioCensorEngine engine;
        // The volume is given before init and must still reach the graph built afterwards.
        engine.update(0, c.volume);
        engine.init(&source);
        render(*engine.ctx(), 1000);
        // Three readings in a row must agree, so reading the levels does not change them.
        for (int reading = 0; reading < 3; ++reading) {
            const auto levels = engine.getAudioLevels();
            EXPECT_NEAR(levels.left, expected(c.left, c.volume), 1e-9) << c.left << " / " << c.right;
            EXPECT_NEAR(levels.right, expected(c.right, c.volume), 1e-9) << c.left << " / " << c.right;
        }
    }
}

TEST(AudioCensorEngine, LevelsFollowEachSideAsTheProgrammeChanges)
{
    // A 440 Hz sine on the left, then on the right: each reading shows the side that sounds.
    veilcast::testing::SineSource sine(440, 0.5);
    ConstantSource silence(0, 0);
    // Wraps another source and zeroes one channel: the right one while swap is false, and the left
    // one once it is set.
    struct Swapped : veilcast::media::AudioSource
    {
        veilcast::media::AudioSource *inner = nullptr;
        bool swap = false;
        std::size_t pull(float *interleaved, std::size_t frames, std::size_t offset,
                         veilcast::media::SoundRun &run) noexcept override
        {
            const std::size_t count = inner->pull(interleaved, frames, offset, run);
            for (std::size_t i = 0; i < count; ++i)
                interleaved[2 * i + (swap ? 0 : 1)] = 0;
            return count;
        }
    } source;
    source.inner = &sine;
    AudioCensorEngine engine;
    engine.init(&source);
    render(*engine.ctx(), 4800);
    auto levels = engine.getAudioLevels();
    EXPECT_GT(levels.left, 0.5) << "32 frames of a 0.5 sine read above 0.5 whatever their phase";
    EXPECT_EQ(levels.right, 0);
    source.swap = true;
    render(*engine.ctx(), 4800);
    levels = engine.getAudioLevels();
    EXPECT_EQ(levels.left, 0);
    EXPECT_GT(levels.right, 0.5);
    source.inner = &silence;
    render(*engine.ctx(), 4800);
    levels = engine.getAudioLevels();
    EXPECT_EQ(levels.left, 0);
    EXPECT_EQ(levels.right, 0);
}

// The meter reads the programme only, so a bleep over silence leaves it at 0.
TEST(AudioCensorEngine, TheToneDoesNotMoveTheMeter)
{
    ConstantSource silence(0, 0);
    AudioCensorEngine engine;
    engine.init(&silence);
    engine.setPlan(plan({audio("bleep", 0, 1000)}));
    engine.update(10, 1);
    render(*engine.ctx(), 2400);
    EXPECT_EQ(engine.getAudioLevels().left, 0);
}

// Without init there is no graph, but the filter and mute flag are still worked out from the plan,
// and the levels read 0.
TEST(AudioCensorEngine, WithoutAGraphOnlyTheFilterIsKept)
{
    AudioCensorEngine engine;
    engine.setPlan(plan({audio("mute", 0, 1000)}));
    engine.update(100, 1);
    EXPECT_EQ(engine.getActiveFilterType(), "mute");
    EXPECT_TRUE(engine.getStatus().isMutedDueToCensor);
    EXPECT_EQ(engine.getAudioLevels().left, 0);
    EXPECT_EQ(engine.ctx(), nullptr);
}

// Counts open and close calls. open returns whatever status is stored in next.
struct FakeDevice : veilcast::playback::dsp::AudioDevice
{
    veilcast::Status next = veilcast::ok();
    int opened = 0;
    int closed = 0;
    veilcast::Status open(AudioGraph &) override
    {
        ++opened;
        return next;
    }
    void close() override { ++closed; }
};

// Calling init again with the same source keeps the graph without reopening the device. A new
// source closes the old graph and opens another. destroy closes and clears the graph, and a later
// init builds a fresh one.
TEST(AudioCensorEngine, InitBuildsOneGraphPerPlayer)
{
    FakeDevice device;
    ConstantSource first(0, 0);
    ConstantSource second(0, 0);
    AudioCensorEngine engine(&device);
    engine.init(&first);
    AudioGraph *graph = engine.ctx();
    engine.init(&first);
    EXPECT_EQ(engine.ctx(), graph);
    EXPECT_EQ(device.opened, 1);
    EXPECT_EQ(graph->source(), &first);

    engine.init(&second);
    EXPECT_EQ(device.closed, 1) << "the first player's graph is released";
    EXPECT_EQ(device.opened, 2);
    EXPECT_EQ(engine.ctx()->source(), &second);

    engine.destroy();
    EXPECT_EQ(engine.ctx(), nullptr);
    EXPECT_EQ(device.closed, 2);
    engine.init(&second);
    EXPECT_NE(engine.ctx(), nullptr) << "a later init builds a new graph";
}

// A failed open writes one log line made of a fixed prefix and the status text. The filter is
// still chosen, but nothing bleeps, the levels stay 0, and a second init does not open the device
// again.
TEST(AudioCensorEngine, DeviceFailureIsLoggedAndLeavesTheCensorInert)
{
    FakeDevice device;
    device.next = veilcast::fail("no sound card");
    std::vector<std::string> log;
    ConstantSource source(0.5f, 0.5f);
    AudioCensorEngine engine(&device, [&](const std::string &line) { log.push_back(line); });
    engine.init(&source);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "The sound output could not be opened for the censored preview: no sound card");
    engine.setPlan(plan({audio("bleep", 0, 1000)}));
    engine.update(100, 1);
    EXPECT_EQ(engine.getActiveFilterType(), "bleep");
    EXPECT_FALSE(engine.getStatus().isBleeping);
    EXPECT_EQ(engine.getAudioLevels().left, 0);
    engine.init(&source);
    EXPECT_EQ(device.opened, 1) << "no retry once the graph exists";
}

} // namespace
