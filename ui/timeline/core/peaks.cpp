/*
 * Turns absolute-sample sums into display levels and supplies a synthetic waveform when no real
 * one can be made. extractPeaks() sums fixed-size buckets of the first channel and scales each
 * through levelFromAbsSum(), the same scaling the block summaries use. It falls back to
 * placeholderPeaks() when there are fewer samples than buckets.
 */
#include "ui/timeline/core/peaks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace veilcast::timeline {

namespace {
// Mean absolute amplitude of speech and music sits well below full scale; this lifts it into view.
constexpr double kLevelGain = 3.5;
} // namespace

double levelFromAbsSum(double absSum, double bucketSize)
{
    // For example, 480 samples summing to 24 have a mean of 0.05, giving a level of 0.175. A mean
    // of 0.3 gives 1.05, which is clipped to 1.
    return std::min(1.0, absSum / bucketSize * kLevelGain);
}

std::vector<double> extractPeaks(const std::vector<std::vector<float>> &channels, std::size_t bucketCount)
{
    const std::size_t sampleCount = channels.empty() ? 0 : channels.front().size();
    // For example, 1000 samples over 800 buckets gives a bucket size of 1, and the last 200
    // samples go unused. 799 samples give a size of 0 and the placeholder.
    const std::size_t bucketSize = bucketCount == 0 ? 0 : sampleCount / bucketCount;
    if (bucketSize == 0)
        return placeholderPeaks(bucketCount);
    const std::vector<float> &samples = channels.front();
    std::vector<double> levels(bucketCount);
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        double sum = 0;
        const std::size_t first = bucket * bucketSize;
        for (std::size_t i = first; i < first + bucketSize; ++i)
            sum += std::abs(samples[i]);
        levels[bucket] = levelFromAbsSum(sum, static_cast<double>(bucketSize));
    }
    return levels;
}

std::vector<double> placeholderPeaks(std::size_t bucketCount)
{
    // The generator is seeded from the system's random device, so each call gives a different
    // summary.
    std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::numbers::pi;
    std::vector<double> levels(bucketCount);
    for (std::size_t i = 0; i < bucketCount; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(bucketCount);
        const double base
            = std::sin(12 * pi * f) > -0.2 ? std::abs(std::sin(36 * pi * f)) * 0.75 + 0.15 : 0.08;
        const double ripple = std::sin(0.3 * static_cast<double>(i)) * 0.08;
        const double noise = (unit(random) - 0.5) * 0.12;
        const double spike = i % 28 == 0 ? 0.3 : 0.0;
        levels[i] = std::min(1.0, std::max(0.04, base + ripple + noise + spike));
    }
    return levels;
}

} // namespace veilcast::timeline
