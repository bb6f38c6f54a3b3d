#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veilcast::timeline {

// Sums of absolute sample values over consecutive blocks of one channel, fed once from start to
// end, in memory fixed at construction: when the blocks run out, neighbours are merged and the
// block size doubles. This is what lets a film of any length be summarised without holding its
// sound. Blocks start one sample long, so short media are summed exactly.
class AbsSumBlocks
{
public:
    explicit AbsSumBlocks(std::size_t maxBlocks = std::size_t{1} << 17);
    // Blocks of `blockSize` samples (a power of two) from the start: when the length is known, a
    // block's sum then depends only on the samples in it, not on how the sound was cut up.
    AbsSumBlocks(std::size_t maxBlocks, std::uint64_t blockSize);

    void add(std::span<const float> samples);

    std::uint64_t sampleCount() const { return m_sampleCount; }
    std::uint64_t blockSize() const { return m_blockSize; }
    std::size_t blockCount() const;
    double blockSum(std::size_t block) const { return m_sums[block]; }
    // Samples in a block: the block size, except for a last block that is still filling.
    std::uint64_t blockLength(std::size_t block) const;

private:
    void halve();

    std::vector<double> m_sums;
    std::uint64_t m_blockSize = 1;
    std::uint64_t m_sampleCount = 0;
};

// Waveform levels over the concatenation of `parts` (for example the two halves of a file decoded
// on two threads). Bucket edges inside a block are placed by linear interpolation within that block,
// which is exact while blocks are single samples and otherwise off by far less than the levels'
// own resolution. Fewer samples than buckets give the synthetic summary, like extractPeaks.
std::vector<double> peaksFromBlocks(std::span<const AbsSumBlocks *const> parts, std::size_t bucketCount);

} // namespace veilcast::timeline
