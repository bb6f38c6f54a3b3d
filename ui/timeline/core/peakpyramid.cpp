#include "ui/timeline/core/peakpyramid.h"

#include "ui/timeline/core/peaks.h"

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

PeakPyramid::PeakPyramid(std::size_t baseBlock)
    : m_baseBlock(std::max<std::size_t>(1, baseBlock))
{
    m_levels.push_back({m_baseBlock, {}});
}

void PeakPyramid::addInterleaved(std::span<const float> samples, int channels)
{
    if (channels <= 0)
        return;
    const std::size_t stride = static_cast<std::size_t>(channels);
    for (std::size_t frame = 0; frame + stride <= samples.size(); frame += stride) {
        float loudest = 0;
        for (std::size_t c = 0; c < stride; ++c)
            loudest = std::max(loudest, std::abs(samples[frame + c]));
        m_openSum += loudest;
        ++m_frames;
        if (++m_openFrames == m_baseBlock)
            closeBlock();
    }
}

void PeakPyramid::closeBlock()
{
    // Each finished block joins the level above once its pair is complete.
    float sum = static_cast<float>(m_openSum);
    m_openSum = 0;
    m_openFrames = 0;
    for (std::size_t level = 0;; ++level) {
        m_levels[level].sums.push_back(sum);
        if (m_levels[level].sums.size() % 2 != 0)
            return;
        const std::size_t n = m_levels[level].sums.size();
        sum = m_levels[level].sums[n - 2] + m_levels[level].sums[n - 1];
        if (level + 1 == m_levels.size())
            m_levels.push_back({m_levels[level].blockFrames * 2, {}});
    }
}

std::vector<double> PeakPyramid::levels(double start, double end, std::size_t columns) const
{
    if (columns == 0 || m_frames == 0)
        return {};
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, start, 1.0);
    const double first = start * static_cast<double>(m_frames);
    const double perColumn = (end - start) * static_cast<double>(m_frames) / static_cast<double>(columns);

    // The coarsest level whose blocks still fit in a column (the finest when columns are
    // narrower than a block) and that reaches as far as the stretch asked for: a coarse level
    // ends at its last whole pair of blocks.
    const double covered = static_cast<double>(m_levels[0].sums.size() * m_baseBlock);
    const double needed = std::min(end * static_cast<double>(m_frames), covered);
    std::size_t chosen = 0;
    for (std::size_t level = 1; level < m_levels.size(); ++level) {
        const Level &candidate = m_levels[level];
        const double reach = static_cast<double>(candidate.sums.size() * candidate.blockFrames);
        if (static_cast<double>(candidate.blockFrames) <= perColumn && reach >= needed)
            chosen = level;
    }
    const Level &level = m_levels[chosen];
    const double blockFrames = static_cast<double>(level.blockFrames);
    const std::size_t blocks = level.sums.size();

    std::vector<double> out(columns, 0.0);
    if (blocks == 0) {
        // Less than one finest block of sound: one level for all of it.
        std::fill(out.begin(), out.end(), levelFromAbsSum(m_openSum, static_cast<double>(m_frames)));
        return out;
    }
    for (std::size_t c = 0; c < columns; ++c) {
        const double from = first + perColumn * static_cast<double>(c);
        auto b0 = static_cast<std::size_t>(std::floor(from / blockFrames));
        auto b1 = static_cast<std::size_t>(std::floor((from + perColumn) / blockFrames));
        b0 = std::min(b0, blocks - 1);
        b1 = std::clamp(b1, b0 + 1, blocks);
        double sum = 0;
        for (std::size_t b = b0; b < b1; ++b)
            sum += level.sums[b];
        out[c] = levelFromAbsSum(sum, blockFrames * static_cast<double>(b1 - b0));
    }
    return out;
}

} // namespace veilcast::timeline
