#include "ui/timeline/core/livewaveform.h"
#include "ui/timeline/core/waveformlane.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veilcast::timeline;

namespace {

TEST(WaveformLane, PointsFollowTheWidthWithinTheirBounds)
{
    struct Case
    {
        int width;
        std::size_t points;
    };
    for (const Case c : {Case{900, 300}, Case{100, 50}, Case{0, 50}, Case{151, 50}, Case{1000, 333},
                         Case{2560, 600}, Case{1801, 600}}) {
        EXPECT_EQ(waveformPointCount(c.width), c.points) << c.width;
    }
}

// 100 ms at 1000 frames a second: 0.1 for the first half, 0.2 for the second.
void feedSteps(LiveWaveform &waveform, std::size_t from, std::size_t to)
{
    std::vector<float> samples;
    for (std::size_t i = from; i < to; ++i)
        samples.push_back(i < 50 ? 0.1f : -0.2f);
    waveform.addInterleaved(0, samples, 1);
}

TEST(WaveformLane, DecodedColumnsShowTheSoundAndTheRestThePlaceholder)
{
    // A placeholder rising 0 .. 1 over the whole media, so where it shows reveals the position.
    std::vector<double> placeholder(11);
    for (std::size_t i = 0; i < placeholder.size(); ++i)
        placeholder[i] = static_cast<double>(i) / 10;

    // 11 points over the whole 100 ms: point k reads 10 ms centred on 10 k ms.
    const auto none = waveformLaneLevels(nullptr, placeholder, 100, 0, 1, 11);
    ASSERT_EQ(none.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k)
        EXPECT_NEAR(none[k], k / 10.0, 1e-9);

    LiveWaveform waveform(4);
    waveform.begin(1000, 100);
    waveform.startPart(0, 0);
    feedSteps(waveform, 0, 50);
    const auto half = waveformLaneLevels(&waveform, placeholder, 100, 0, 1, 11);
    for (std::size_t k = 0; k < 11; ++k) {
        // Points 0 .. 4 read stretches up to 45 ms, all decoded; the first lies half before the start.
        EXPECT_NEAR(half[k], k < 5 ? 0.35 : k / 10.0, 1e-6) << k;
    }

    // Zoomed to the second half: 0.5 .. 1 at 6 points, 10 ms apart.
    feedSteps(waveform, 50, 100);
    waveform.finish(LiveWaveform::State::Done);
    const auto zoomed = waveformLaneLevels(&waveform, placeholder, 100, 0.5, 1, 6);
    const std::vector<double> expected{0.525, 0.7, 0.7, 0.7, 0.7, 0.7};
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(zoomed[k], expected[k], 1e-6) << k;

    // A failure shows the placeholder throughout, whatever was decoded before it.
    waveform.finish(LiveWaveform::State::Failed);
    EXPECT_EQ(waveformLaneLevels(&waveform, placeholder, 100, 0, 1, 11), none);
}

} // namespace
