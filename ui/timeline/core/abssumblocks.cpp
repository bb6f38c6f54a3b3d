#include "ui/timeline/core/abssumblocks.h"

#include "ui/timeline/core/peaks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veilcast::timeline {

namespace {

// Eight independent float accumulators let the compiler vectorise the loop; each run is at most one
// block, short enough for float partial sums.
double absSum(const float *samples, std::size_t count)
{
    std::array<float, 8> lanes{};
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (std::size_t lane = 0; lane < 8; ++lane)
            lanes[lane] += std::abs(samples[i + lane]);
    }
    double sum = 0;
    for (float lane : lanes)
        sum += lane;
    for (; i < count; ++i)
        sum += std::abs(samples[i]);
    return sum;
}

} // namespace

AbsSumBlocks::AbsSumBlocks(std::size_t maxBlocks)
    : AbsSumBlocks(maxBlocks, 1)
{}

AbsSumBlocks::AbsSumBlocks(std::size_t maxBlocks, std::uint64_t blockSize)
    : m_sums(std::max<std::size_t>(2, maxBlocks & ~std::size_t{1}), 0.0)
    , m_blockSize(std::max<std::uint64_t>(1, blockSize))
{}

std::size_t AbsSumBlocks::blockCount() const
{
    return static_cast<std::size_t>((m_sampleCount + m_blockSize - 1) / m_blockSize);
}

std::uint64_t AbsSumBlocks::blockLength(std::size_t block) const
{
    const std::uint64_t start = block * m_blockSize;
    return std::min(m_blockSize, m_sampleCount - start);
}

void AbsSumBlocks::halve()
{
    const std::size_t half = m_sums.size() / 2;
    for (std::size_t i = 0; i < half; ++i)
        m_sums[i] = m_sums[2 * i] + m_sums[2 * i + 1];
    std::fill(m_sums.begin() + static_cast<std::ptrdiff_t>(half), m_sums.end(), 0.0);
    m_blockSize *= 2;
}

void AbsSumBlocks::add(std::span<const float> samples)
{
    const float *data = samples.data();
    std::size_t left = samples.size();
    while (left > 0) {
        std::uint64_t block = m_sampleCount / m_blockSize;
        if (block >= m_sums.size()) {
            halve();
            block = m_sampleCount / m_blockSize;
        }
        const std::uint64_t room = (block + 1) * m_blockSize - m_sampleCount;
        const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(room, left));
        m_sums[block] += absSum(data, run);
        data += run;
        left -= run;
        m_sampleCount += run;
    }
}

namespace {

// The sum of absolute values of the first `position` samples of the concatenation of `parts`,
// for positions asked in increasing order: one walk over the blocks, adding them in the same
// order as a table of running sums would, so the sums are the same to the last bit without
// allocating (and first touching) a table as large as the blocks.
class RunningSum
{
public:
    explicit RunningSum(std::span<const AbsSumBlocks *const> parts)
        : m_parts(parts)
    {}

    double at(std::uint64_t position)
    {
        // The last part that starts at or before the position.
        while (m_part + 1 < m_parts.size() && m_partStart + m_parts[m_part]->sampleCount() <= position) {
            finishPart();
            m_partStart += m_parts[m_part]->sampleCount();
            ++m_part;
            m_block = 0;
        }
        const AbsSumBlocks &part = *m_parts[m_part];
        const std::uint64_t local = std::min(position - m_partStart, part.sampleCount());
        const auto block = static_cast<std::size_t>(local / part.blockSize());
        for (; m_block < block; ++m_block)
            m_sum += part.blockSum(m_block);
        double sum = m_sum;
        if (block < part.blockCount()) {
            const std::uint64_t inside = local - block * part.blockSize();
            sum += part.blockSum(block) * static_cast<double>(inside)
                   / static_cast<double>(part.blockLength(block));
        }
        return sum;
    }

private:
    void finishPart()
    {
        const AbsSumBlocks &part = *m_parts[m_part];
        for (; m_block < part.blockCount(); ++m_block)
            m_sum += part.blockSum(m_block);
    }

    std::span<const AbsSumBlocks *const> m_parts;
    std::size_t m_part = 0;
    std::uint64_t m_partStart = 0;
    std::size_t m_block = 0; // blocks of m_part before this one are in m_sum
    double m_sum = 0;
};

} // namespace

std::vector<double> peaksFromBlocks(std::span<const AbsSumBlocks *const> parts, std::size_t bucketCount)
{
    std::uint64_t total = 0;
    for (const AbsSumBlocks *part : parts)
        total += part->sampleCount();
    const std::uint64_t bucketSize = bucketCount == 0 ? 0 : total / bucketCount;
    if (bucketSize == 0)
        return placeholderPeaks(bucketCount);
    RunningSum running(parts);
    std::vector<double> levels(bucketCount);
    double previous = running.at(0);
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        const double next = running.at((bucket + 1) * bucketSize);
        levels[bucket] = levelFromAbsSum(next - previous, static_cast<double>(bucketSize));
        previous = next;
    }
    return levels;
}

} // namespace veilcast::timeline
