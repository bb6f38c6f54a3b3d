/*
 * Builds a multi-level summary of a sound's loudest-channel absolute levels. Both feed methods
 * reduce each frame to the largest absolute sample across its channels and hand runs of frames to
 * addFrames(). addFrames() fills one open finest block and closes it when it is full. closeBlock()
 * pushes the block's sum into level 0, and whenever a level completes a pair it pushes the pair's
 * sum one level up. absSum() reads any frame range from its partial ends plus the coarsest aligned
 * whole blocks, and levels() turns those sums into display levels per column. Frames must arrive
 * in order, each exactly once.
 */
#include "ui/timeline/core/peakpyramid.h"

#include "ui/timeline/core/peaks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veilcast::timeline {

namespace {

// Eight float accumulators let the compiler vectorise; a run is at most one block, short enough
// for float partial sums.
template<typename Loudest> double sumOfLoudest(std::size_t first, std::size_t count, Loudest loudest)
{
    std::array<float, 8> lanes{};
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (std::size_t lane = 0; lane < 8; ++lane)
            lanes[lane] += loudest(first + i + lane);
    }
    double sum = 0;
    for (float lane : lanes)
        sum += lane;
    for (; i < count; ++i)
        sum += loudest(first + i);
    return sum;
}

} // namespace

PeakPyramid::PeakPyramid(std::size_t baseBlock)
    : m_baseBlock(std::max<std::size_t>(1, baseBlock))
{
    // Level 0 always exists with the base block size, so closeBlock(), reserve() and absSum() can
    // index it without checks.
    m_levels.push_back({m_baseBlock, {}});
}

void PeakPyramid::addInterleaved(std::span<const float> samples, int channels)
{
    if (channels <= 0)
        return;
    // A trailing partial frame, with fewer than `channels` samples, is dropped by the integer
    // division.
    const auto stride = static_cast<std::size_t>(channels);
    addFrames(samples.size() / stride, [&](std::size_t first, std::size_t count) {
        return sumOfLoudest(first, count, [&](std::size_t frame) {
            // `frame` indexes the frames of this call's samples, not of the whole sound.
            const float *sample = samples.data() + frame * stride;
            float loudest = 0;
            for (std::size_t c = 0; c < stride; ++c)
                loudest = std::max(loudest, std::abs(sample[c]));
            return loudest;
        });
    });
}

void PeakPyramid::addPlanar(std::span<const float *const> channels, std::size_t frames)
{
    if (channels.empty())
        return;
    addFrames(frames, [&](std::size_t first, std::size_t count) {
        return sumOfLoudest(first, count, [&](std::size_t frame) {
            float loudest = 0;
            for (const float *channel : channels)
                loudest = std::max(loudest, std::abs(channel[frame]));
            return loudest;
        });
    });
}

template<typename LoudestSum> void PeakPyramid::addFrames(std::size_t frames, LoudestSum loudestSum)
{
    for (std::size_t done = 0; done < frames;) {
        // Each run stops at the end of the open block, so a block's sum never mixes frames of two
        // blocks. For example, with a base of 480, 300 frames already open and 1000 frames fed,
        // the runs are 180, 480 and 340.
        const std::size_t run = std::min(frames - done, m_baseBlock - m_openFrames);
        m_openSum += loudestSum(done, run);
        m_openFrames += run;
        m_frames += run;
        done += run;
        if (m_openFrames == m_baseBlock)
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
        // An odd count means the block's partner has not arrived yet. For example, the fourth base
        // block completes level 1's second entry, and that in turn completes level 2's first
        // entry.
        if (m_levels[level].sums.size() % 2 != 0)
            return;
        const std::size_t n = m_levels[level].sums.size();
        sum = m_levels[level].sums[n - 2] + m_levels[level].sums[n - 1];
        // A new level is added when a pair completes at the top, so the loop then pushes the
        // pair's sum into it, and the top level is never empty.
        if (level + 1 == m_levels.size())
            m_levels.push_back({m_levels[level].blockFrames * 2, {}});
    }
}

void PeakPyramid::reserve(std::uint64_t frames)
{
    // The +1 covers the open block, and each level needs half the blocks of the one below, plus
    // one for rounding. For example, 2000 frames at base 480 gives 5 blocks, reserving 6, 3 and 2
    // entries on levels 0 to 2.
    const std::uint64_t blocks = frames / m_baseBlock + 1;
    for (std::size_t level = 0; (blocks >> level) > 0; ++level) {
        if (level == m_levels.size())
            m_levels.push_back({m_levels[level - 1].blockFrames * 2, {}});
        m_levels[level].sums.reserve(static_cast<std::size_t>(blocks >> level) + 1);
    }
}

std::size_t PeakPyramid::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + m_levels.capacity() * sizeof(Level);
    for (const Level &level : m_levels)
        bytes += level.sums.capacity() * sizeof(float);
    return bytes;
}

double PeakPyramid::baseSum(std::size_t block) const
{
    // An index past the closed blocks reads the open block, whose sum may cover fewer than
    // baseBlock frames.
    return block < m_levels[0].sums.size() ? m_levels[0].sums[block] : m_openSum;
}

double PeakPyramid::baseFrames(std::size_t block) const
{
    return static_cast<double>(block < m_levels[0].sums.size() ? m_baseBlock : m_openFrames);
}

double PeakPyramid::absSum(double from, double to) const
{
    const auto fed = static_cast<double>(m_frames);
    from = std::clamp(from, 0.0, fed);
    to = std::clamp(to, from, fed);
    if (to <= from)
        return 0;
    const auto base = static_cast<double>(m_baseBlock);
    // For example, with a base of 480, from 100 to 2000 gives first 0 and last 4. The sum takes
    // (480 − 100)/480 of block 0, the 80 frames of block 4 past 1920, and blocks 1 to 3 whole:
    // block 1 from level 0, then blocks 2 and 3 as one level-1 entry.
    std::size_t first = static_cast<std::size_t>(from / base);
    const auto last = static_cast<std::size_t>(to / base); // the block `to` falls in, or the end
    // Both ends fall in one block, so its share is taken by length. In the open block, that share
    // is of the frames fed so far.
    if (first == last)
        return (to - from) / baseFrames(first) * baseSum(first);

    // The partial blocks at both ends by their share, whole blocks between them from the
    // coarsest aligned blocks that fit.
    double sum = 0;
    if (const double head = static_cast<double>(first) * base; from > head) {
        // The head block is closed, since a later block exists, so its share is taken over the
        // full base size.
        sum += (head + base - from) / base * baseSum(first);
        ++first;
    }
    if (const double tail = static_cast<double>(last) * base; to > tail)
        sum += (to - tail) / baseFrames(last) * baseSum(last);
    while (first < last) {
        std::size_t level = 0;
        while (level + 1 < m_levels.size()) {
            // The level rises while the index is aligned to the next level's width and the wider
            // block still ends at or before `last`. Blocks before `last` are all closed, so the
            // entry exists.
            const std::size_t width = std::size_t{2} << level;
            if (first % width != 0 || first + width > last)
                break;
            ++level;
        }
        sum += m_levels[level].sums[first >> level];
        first += std::size_t{1} << level;
    }
    return sum;
}

std::vector<double> PeakPyramid::levels(double start, double end, std::size_t columns) const
{
    if (columns == 0 || m_frames == 0)
        return {};
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, start, 1.0);
    const auto fed = static_cast<double>(m_frames);
    // A column never narrower than one frame, so a point still reads the sound under it.
    const double perColumn = std::max(1.0, (end - start) * fed / static_cast<double>(columns));
    std::vector<double> out(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        // The start stays at least one frame before the fed end, so a column past the sound still
        // reads the last frame and to − from is never 0.
        const double from = std::min(start * fed + perColumn * static_cast<double>(c), fed - 1);
        const double to = std::min(from + perColumn, fed);
        out[c] = levelFromAbsSum(absSum(from, to), to - from);
    }
    return out;
}

} // namespace veilcast::timeline
