#include "ui/timeline/core/peakpyramid.h"
#include "ui/timeline/core/peaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using veilcast::timeline::PeakPyramid;

namespace {

// Stereo frames: the left channel silent, the right at `level` (only the mix shows it).
std::vector<float> stereo(std::size_t frames, float level)
{
    std::vector<float> samples(frames * 2, 0.0f);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i * 2 + 1] = (i % 2 ? -level : level);
    return samples;
}

TEST(PeakPyramid, EveryChannelCountsAndEveryZoomKeepsDetail)
{
    // One hour at 48 kHz would be long for a test; the same shape at 480 frames a block: a quiet
    // minute of 600 blocks with one loud block (10 ms) in the middle of it.
    PeakPyramid pyramid(480);
    const std::size_t blocks = 600;
    for (std::size_t b = 0; b < blocks; ++b) {
        const auto samples = stereo(480, b == 300 ? 0.2f : 0.01f);
        pyramid.addInterleaved(samples, 2);
    }
    EXPECT_EQ(pyramid.frameCount(), blocks * 480);
    EXPECT_GT(pyramid.levelCount(), 8u);

    // Zoomed out: 100 columns over everything, the loud block is diluted in its column.
    const auto whole = pyramid.levels(0, 1, 100);
    ASSERT_EQ(whole.size(), 100u);
    EXPECT_NEAR(whole[0], 0.035, 1e-6); // 0.01 × 3.5, from the right channel alone
    EXPECT_GT(whole[50], whole[0]);
    EXPECT_LT(whole[50], 0.7);

    // Zoomed in to the loud block (one column per block): it shows at its own level, 0.7.
    const auto deep = pyramid.levels(300.0 / blocks, 301.0 / blocks, 1);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_NEAR(deep[0], 0.7, 1e-6);
    const auto around = pyramid.levels(299.0 / blocks, 302.0 / blocks, 3);
    EXPECT_NEAR(around[0], 0.035, 1e-6);
    EXPECT_NEAR(around[1], 0.7, 1e-6);
    EXPECT_NEAR(around[2], 0.035, 1e-6);
}

TEST(PeakPyramid, TheEndIsReadFromBlocksThatReachIt)
{
    // 7 blocks: the coarser levels stop at 4 and 6 blocks; the last block is loud.
    PeakPyramid pyramid(100);
    for (int b = 0; b < 7; ++b) {
        const auto samples = stereo(100, b == 6 ? 0.2f : 0.0f);
        pyramid.addInterleaved(samples, 2);
    }
    const auto levels = pyramid.levels(0, 1, 2);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0], 0);
    EXPECT_GT(levels[1], 0.1) << "the loud end is not lost behind a coarse level that stops early";
    EXPECT_TRUE(PeakPyramid().levels(0, 1, 10).empty());
    EXPECT_TRUE(pyramid.levels(0, 1, 0).empty());
}

TEST(PeakPyramid, SumsOfAnyStretchTakeBlockSharesByLength)
{
    // A steady level makes every share exact: the sum is the stretch's length × 0.5, whether its
    // ends fall on block edges, inside a block, inside the unfinished last block or past the end.
    PeakPyramid pyramid(4);
    const auto samples = stereo(30, 0.5f); // 7 whole blocks and 2 frames of an open one
    pyramid.addInterleaved(samples, 2);
    struct Case
    {
        double from;
        double to;
        double frames;
    };
    for (const Case c :
         {Case{0, 30, 30}, Case{4, 28, 24}, Case{1.5, 29.25, 27.75}, Case{5, 7, 2}, Case{28.5, 29.5, 1},
          Case{2, 100, 28}, Case{-3, 1, 1}, Case{9, 9, 0}, Case{12, 8, 0}}) {
        EXPECT_NEAR(pyramid.absSum(c.from, c.to), c.frames * 0.5, 1e-6) << c.from << ".." << c.to;
    }
}

} // namespace
