/*
 * ProgressMeter is built with the film's length in seconds. It turns a frame count, the seconds of
 * film done and the wall seconds spent into a RenderProgress with a speed, an optional time left
 * and a percent. progressLine formats that as one status line.
 */
#include "ui/render/core/renderprogress.h"

#include <gtest/gtest.h>

using namespace veilcast::render;

namespace {

TEST(RenderProgress, SpeedAndTimeLeftFollowTheAverage)
{
    const ProgressMeter meter(100);
    // Too early to say: no speed, no time left.
    RenderProgress early = meter.measure(3, 0.12, 0.2);
    // After only 0.2 s of wall time no speed or time left is given. Meanwhile 0.12 of 100 s still
    // shows as 0.1%.
    EXPECT_EQ(early.speed, 0);
    EXPECT_FALSE(early.secondsLeft);
    EXPECT_EQ(progressLine(early), "frame 3  0.1%  speed --  time left --");

    RenderProgress half = meter.measure(1250, 50, 25);
    // 50 s of film in 25 s is 2.0x, so the remaining 50 s should take 25 s.
    EXPECT_DOUBLE_EQ(half.speed, 2.0);
    ASSERT_TRUE(half.secondsLeft);
    EXPECT_DOUBLE_EQ(*half.secondsLeft, 25.0);
    EXPECT_DOUBLE_EQ(half.percent(), 50.0);
    EXPECT_EQ(progressLine(half), "frame 1250  50.0%  speed 2.00x  time left 00:25");

    RenderProgress slow = meter.measure(250, 10, 100);
    // 10 s of film in 100 s is 0.10x, so the 90 s left need 900 s, shown as 15:00.
    EXPECT_EQ(progressLine(slow), "frame 250  10.0%  speed 0.10x  time left 15:00");
    RenderProgress long_ = ProgressMeter(7200).measure(250, 10, 10);
    // Past an hour an hours field appears: 7190 s left at 1.00x reads 01:59:50.
    EXPECT_EQ(progressLine(long_), "frame 250  0.1%  speed 1.00x  time left 01:59:50");
}

TEST(RenderProgress, PercentStaysWithinBounds)
{
    // A zero length yields 0 percent. 12 s into a 10 s film caps at 100 percent with zero seconds
    // left.
    EXPECT_EQ(ProgressMeter(0).measure(1, 5, 1).percent(), 0);
    EXPECT_EQ(ProgressMeter(10).measure(1, 12, 1).percent(), 100);
    EXPECT_EQ(*ProgressMeter(10).measure(1, 12, 1).secondsLeft, 0);
}

} // namespace
