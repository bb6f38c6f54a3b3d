/*
 * Tests AudioGraph's analyser taps, its suspend, resume and close states, and how one render call
 * fills a block from a source that may return fewer frames than asked for. The helpers render
 * interleaved stereo in fixed-size calls and read back its left channel. Each test feeds the graph
 * a source with known output, so the analyser windows and the rendered frames can be predicted
 * sample by sample.
 */
#include "tests/playback/dsp/testsource.h"
#include "ui/playback/dsp/audiograph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using veilcast::model::CensorPlan;
using veilcast::model::Cue;
using veilcast::playback::dsp::AudioGraph;
using veilcast::playback::dsp::GraphState;
using veilcast::testing::ConstantSource;

namespace {

constexpr int kRate = 48000;

// Renders in calls of block frames, the last getting the remainder; for example, 1000 frames in
// blocks of 333 gives calls of 333, 333, 333 and 1. Offsets are done * 2 because each frame is two
// interleaved floats.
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

TEST(AudioGraph, AnalyserReadsTheProgrammeAfterItsGainAndNotTheTone)
{
    AudioGraph graph(kRate, 64);
    ConstantSource source(0.6f, 0.2f); // mono mix 0.4
    graph.setSource(&source);
    // With volume 0.5 the analyser should see the mono mix 0.4 scaled to 0.2, and the sides 0.3
    // and 0.1.
    graph.setVolume(0.5f);
    // The bleep covers 30 to 60 ms. The first 1000 frames end at about 20.8 ms, before it, and the
    // second 1000 end at about 41.7 ms, inside it.
    graph.setPlan(std::make_shared<const CensorPlan>(
        CensorPlan::build(std::vector<Cue>{Cue::make("b", "audio", "bleep", 30, 60, "profanity", "low")})));
    auto out = render(graph, 1000);
    std::vector<float> window(64);
    graph.getFloatTimeDomainData(window);
    for (float sample : window)
        EXPECT_FLOAT_EQ(sample, 0.2f);
    std::vector<std::uint8_t> bytes(32);
    graph.getByteTimeDomainData(bytes);
    for (std::uint8_t byte : bytes)
        EXPECT_EQ(byte, static_cast<int>(std::floor(128 * 1.2)));
    std::vector<float> leftSide(64);
    std::vector<float> rightSide(64);
    graph.getStereoTimeDomainData(leftSide, rightSide);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_FLOAT_EQ(leftSide[i], 0.3f);
        EXPECT_FLOAT_EQ(rightSide[i], 0.1f);
    }

    // In the bleep the tone is in the output and the programme, silenced, is what the analyser shows.
    out = render(graph, 1000);
    // Frame 900 of the second render is overall frame 1900, about 39.6 ms, inside the bleep.
    ASSERT_GT(std::abs(left(out, 900)), 0.01f) << "the tone is in the output";
    graph.getFloatTimeDomainData(window);
    for (float sample : window)
        EXPECT_EQ(sample, 0.0f);
}

TEST(AudioGraph, AnalyserWindowIsTheLatestSamplesOldestFirst)
{
    AudioGraph graph(kRate, 64);
    veilcast::testing::SineSource source(440, 0.8);
    graph.setSource(&source);
    // Blocks of 333 make the last 64 frames span a block boundary, so the window has to join two
    // renders.
    const auto out = render(graph, 1000, 333);
    std::vector<float> window(64);
    graph.getFloatTimeDomainData(window);
    std::vector<float> leftSide(64);
    std::vector<float> rightSide(64);
    graph.getStereoTimeDomainData(leftSide, rightSide);
    for (std::size_t i = 0; i < 64; ++i) {
        // The window holds frames 936 to 999, the oldest first.
        const std::size_t frame = 1000 - 64 + i;
        EXPECT_FLOAT_EQ(window[i], 0.5f * (out[2 * frame] + out[2 * frame + 1]));
        EXPECT_FLOAT_EQ(leftSide[i], out[2 * frame]);
        EXPECT_FLOAT_EQ(rightSide[i], out[2 * frame + 1]);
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
    // While suspended, neither the rendered-frame count nor the frames pulled from the source move
    // past 480.
    EXPECT_EQ(graph.framesRendered(), 480);
    EXPECT_EQ(source.pulled, 480u);
    for (float sample : silent)
        ASSERT_EQ(sample, 0.0f);
    graph.resume();
    render(graph, 480);
    EXPECT_EQ(graph.framesRendered(), 960);
    graph.close();
    // resume after close has no effect.
    graph.resume();
    EXPECT_EQ(graph.state(), GraphState::Closed) << "a closed graph stays closed";
}

// A source that hands out at most `run` frames per pull and records where in the device block
// each pull's frames go.
struct ShortRuns : veilcast::media::AudioSource
{
    explicit ShortRuns(std::size_t run, std::size_t total)
        : run(run)
        , left(total)
    {}
    std::size_t pull(float *interleaved, std::size_t frames, std::size_t offset,
                     veilcast::media::SoundRun &sound) noexcept override
    {
        // Each pull is limited by the space left in the block, by the run size and by the frames
        // the source still has.
        const std::size_t count = std::min({frames, run, left});
        std::fill_n(interleaved, count * 2, 1.0f);
        sound.mediaSeconds = static_cast<double>(handed) / kRate;
        handed += count;
        left -= count;
        offsets.push_back(offset);
        return count;
    }
    std::size_t run;
    std::size_t left;
    std::size_t handed = 0;
    std::vector<std::size_t> offsets;
};

TEST(AudioGraph, PullsRunAfterRunUntilTheBlockIsFullThenRendersSilence)
{
    ShortRuns source(100, 250);
    AudioGraph graph(kRate);
    graph.setSource(&source);
    auto out = render(graph, 256, 256);
    // Pulls at 0, 100 and 200 return 100, 100 and 50 frames. The pull at 250 returns 0 because the
    // source is empty, and the rest of the block is silence.
    EXPECT_EQ(source.offsets, (std::vector<std::size_t>{0, 100, 200, 250}))
        << "each pull is told how much of the block went before it";
    EXPECT_EQ(left(out, 249), 1.0f);
    EXPECT_EQ(left(out, 250), 0.0f);
    // With no source the graph renders silence.
    graph.setSource(nullptr);
    out = render(graph, 256, 256);
    EXPECT_EQ(left(out, 0), 0.0f);
}

} // namespace
