#pragma once

#include <cstddef>
#include <vector>

namespace veilcast::timeline {

// Every waveform summary the studio makes has this many levels, whatever the media's length.
inline constexpr std::size_t kWaveformBuckets = 800;

// Levels 0..1 of the first channel: per bucket the mean absolute amplitude times 3.5, clipped at
// 1. Samples after the last whole bucket are not used. A channel shorter than the bucket count
// has no meaningful levels and gets the synthetic summary instead.
std::vector<double> extractPeaks(const std::vector<std::vector<float>> &channels,
                                 std::size_t bucketCount = kWaveformBuckets);

// A plausible-looking synthetic summary (six loud stretches, ripple, noise, spikes), shown while
// the real one is computed or when the sound cannot be decoded. Differs on every call.
std::vector<double> placeholderPeaks(std::size_t bucketCount = kWaveformBuckets);

// The level of one bucket from the sum of its absolute sample values.
double levelFromAbsSum(double absSum, double bucketSize);

} // namespace veilcast::timeline
