/*
 * Checks the waveform level summaries against signals whose levels are known. extractPeaks turns
 * sample channels into a fixed number of bucket levels: the mean absolute value times 3.5, clipped
 * to 1, and the cases show that only the first channel counts. placeholderPeaks gives a randomized
 * synthetic shape instead. AbsSumBlocks gathers absolute sums from samples added piece by piece,
 * keeping its block count within the limit given at construction, and peaksFromBlocks reads bucket
 * levels from one or more such sets, which must agree with extractPeaks.
 */
#include "ui/timeline/core/abssumblocks.h"
#include "ui/timeline/core/peaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace veilcast::timeline;

namespace {

// With the default period of 96, a bucket whose length is a multiple of 96 holds whole periods, so
// its mean absolute value is close to 2/pi of the amplitude.
std::vector<float> sine(std::size_t count, double amplitude, double period = 96)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(amplitude
                                        * std::sin(2 * std::numbers::pi * static_cast<double>(i) / period));
    return samples;
}

TEST(ExtractPeaks, LevelsOfKnownSignals)
{
    const std::size_t n = kWaveformBuckets;
    struct Case
    {
        const char *name;
        std::vector<std::vector<float>> channels;
        double expected;
        double tolerance;
    };
    // A square wave that switches sign every 48 samples: mean absolute value 1, times 3.5 gives
    // 3.5, which clips to 1.
    std::vector<float> square(n * 96);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 48) % 2 ? 1.0f : -1.0f;
    const Case cases[] = {
        {"silence", {std::vector<float>(n * 50, 0.0f)}, 0, 0},
        {"full-scale square clips at 1", {square}, 1, 0},
        // Mean absolute value of a sine is 2/pi of its amplitude: 0.2 gives 0.1273 x 3.5.
        {"sine of amplitude 0.2", {sine(n * 96, 0.2)}, 0.2 * 2 / std::numbers::pi * 3.5, 1e-3},
        {"sound only on the second channel", {std::vector<float>(n * 50, 0.0f), square}, 0, 0},
    };
    for (const Case &c : cases) {
        const auto levels = extractPeaks(c.channels, n);
        ASSERT_EQ(levels.size(), n) << c.name;
        for (double level : levels)
            ASSERT_NEAR(level, c.expected, c.tolerance) << c.name;
    }
}

TEST(ExtractPeaks, BucketsFollowTheSignalInOrderAndIgnoreTheTail)
{
    // Bucket i holds the constant i/1000; a loud tail shorter than a bucket must not count.
    const std::size_t n = 100;
    // Each bucket gets 37 equal samples of -bucket/1000, so bucket 5 reads |−0.005| × 3.5 =
    // 0.0175.
    const std::size_t size = 37;
    std::vector<float> samples;
    for (std::size_t bucket = 0; bucket < n; ++bucket)
        samples.insert(samples.end(), size, -static_cast<float>(bucket) / 1000);
    // A loud tail of 36 samples, one short of a full bucket, must fall outside every bucket.
    samples.insert(samples.end(), size - 1, 1.0f);
    const auto levels = extractPeaks({samples}, n);
    for (std::size_t bucket = 0; bucket < n; ++bucket)
        EXPECT_NEAR(levels[bucket], 3.5 * static_cast<double>(bucket) / 1000, 1e-6);
}

TEST(ExtractPeaks, TooFewSamplesGiveTheSyntheticSummary)
{
    // 799 samples for 800 buckets leave fewer than one sample per bucket, so the synthetic summary
    // is returned, with every level at least 0.04.
    const auto levels = extractPeaks({std::vector<float>(799, 0.0f)}, 800);
    ASSERT_EQ(levels.size(), 800u);
    EXPECT_GE(*std::min_element(levels.begin(), levels.end()), 0.04);
}

TEST(PlaceholderPeaks, FollowsTheSyntheticShapeWithinItsNoiseAndDiffersEachTime)
{
    const std::size_t n = 800;
    const auto first = placeholderPeaks(n);
    const auto second = placeholderPeaks(n);
    ASSERT_EQ(first.size(), n);
    // Two calls differ because noise is added each time.
    EXPECT_NE(first, second);
    const double pi = std::numbers::pi;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double base
            = std::sin(12 * pi * f) > -0.2 ? std::abs(std::sin(36 * pi * f)) * 0.75 + 0.15 : 0.08;
        const double shaped = base + std::sin(0.3 * static_cast<double>(i)) * 0.08 + (i % 28 == 0 ? 0.3 : 0);
        // The noise is at most 0.06 either way; clipping to 0.04..1 only brings a level closer.
        const double low = std::clamp(shaped - 0.06, 0.04, 1.0);
        const double high = std::clamp(shaped + 0.06, 0.04, 1.0);
        ASSERT_GE(first[i], low - 1e-12) << i;
        ASSERT_LE(first[i], high + 1e-12) << i;
    }
}

TEST(AbsSumBlocks, MatchesExtractPeaksExactlyWhileBlocksAreSingleSamples)
{
    // A fixed seed keeps the random samples the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> amplitude(-1, 1);
    std::vector<float> samples(80'123);
    for (float &sample : samples)
        sample = amplitude(random);
    // 80,123 samples fit in 131,072 blocks, so each block stays one sample wide and the result
    // must equal extractPeaks exactly.
    AbsSumBlocks blocks(1 << 17);
    blocks.add(std::span(samples).first(1000));
    // Adding in two pieces checks that a piece boundary changes nothing.
    blocks.add(std::span(samples).subspan(1000));
    ASSERT_EQ(blocks.blockSize(), 1u);
    const AbsSumBlocks *parts[] = {&blocks};
    const auto streamed = peaksFromBlocks(parts, 800);
    const auto direct = extractPeaks({samples}, 800);
    for (std::size_t i = 0; i < 800; ++i)
        ASSERT_NEAR(streamed[i], direct[i], 1e-9);
}

TEST(AbsSumBlocks, MemoryStaysFixedAndLevelsStayCloseForAnySplit)
{
    // A slowly changing envelope, as real sound has. As with a film, buckets span ~150 blocks and
    // blocks many samples; a bucket edge inside a block then costs at most a few thousandths.
    constexpr std::size_t kMaxBlocks = std::size_t{1} << 17;
    // A million samples exceed the 131,072-block limit, so blocks must widen beyond one sample,
    // which the check below confirms.
    std::vector<float> samples(1'000'003);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double envelope = 0.5 + 0.45 * std::sin(static_cast<double>(i) / 20000.0);
        samples[i] = static_cast<float>(envelope * std::sin(static_cast<double>(i) * 0.07));
    }
    const auto direct = extractPeaks({samples}, 800);
    // Splits of 0 and the full length leave one part empty; 1 and 333,333 split it unevenly.
    for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{333'333}, samples.size()}) {
        AbsSumBlocks first(kMaxBlocks);
        AbsSumBlocks second(kMaxBlocks);
        // The two parts are fed in pieces of different sizes, 4,096 and 1,000, so piece edges fall
        // at unrelated places.
        for (std::size_t at = 0; at < split; at += 4096)
            first.add(std::span(samples).subspan(at, std::min<std::size_t>(4096, split - at)));
        for (std::size_t at = split; at < samples.size(); at += 1000)
            second.add(std::span(samples).subspan(at, std::min<std::size_t>(1000, samples.size() - at)));
        EXPECT_LE(std::max(first.blockCount(), second.blockCount()), kMaxBlocks);
        EXPECT_GT(std::max(first.blockSize(), second.blockSize()), 1u);
        const AbsSumBlocks *parts[] = {&first, &second};
        const auto streamed = peaksFromBlocks(parts, 800);
        for (std::size_t i = 0; i < 800; ++i)
            ASSERT_NEAR(streamed[i], direct[i], 3e-3) << "bucket " << i << " split " << split;
    }
}

} // namespace
