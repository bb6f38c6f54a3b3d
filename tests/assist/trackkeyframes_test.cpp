/*
 * Tests the reduction of a dense per-picture box path into as few keyframes as keep the motion.
 * Straight motion keeps only its two ends, and a turn keeps its corner. Curved motion stays within
 * the spacing's tolerance at each interval. One sample gives one keyframe and none gives none.
 * Each id is "kf-" followed by the given stamp and the keyframe's index.
 */
#include "ui/assist/core/trackkeyframes.h"
#include "ui/model/keyframes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace veilcast;
using namespace veilcast::assist;

namespace {

// A track of 25 pictures a second for `seconds`, the box given by `at` for each time in seconds.
std::vector<TrackedBox> trackOf(double seconds, const std::function<model::MaskBox(double)> &at)
{
    std::vector<TrackedBox> track;
    // The 1e-9 lets the last sample in even when i * 0.04 lands a hair above `seconds`. For 4
    // seconds that gives samples 0 to 100, at 0 to 4000 ms.
    for (int i = 0; i * 0.04 <= seconds + 1e-9; ++i)
        track.push_back({i * 40.0, at(i * 0.04)});
    return track;
}

} // namespace

TEST(TrackKeyframes, LinearMotionKeepsOnlyItsEnds)
{
    const auto track = trackOf(4, [](double t) {
        // x and w change at a steady rate, so every middle sample lies on the straight line
        // between the ends.
        return model::MaskBox{0.1 + 0.1 * t, 0.2, 0.3 - 0.02 * t, 0.3};
    });
    const auto keyframes = keyframesFromTrack(track, "1700000000000");
    ASSERT_EQ(keyframes.size(), 2u);
    EXPECT_EQ(keyframes[0].id, "kf-1700000000000-0");
    EXPECT_EQ(keyframes[1].id, "kf-1700000000000-1");
    EXPECT_EQ(keyframes[0].timeMs, 0);
    EXPECT_EQ(keyframes[1].timeMs, 4000);
    EXPECT_EQ(keyframes[1].box, track.back().box);
}

TEST(TrackKeyframes, ATurnIsKeptWithinTheTolerance)
{
    // Right for two seconds, then down: the corner must stay a keyframe.
    const auto track = trackOf(4, [](double t) {
        // Both branches give x 0.5 and y 0.1 at t = 2, so the path has a corner there but no jump.
        return t <= 2 ? model::MaskBox{0.1 + 0.2 * t, 0.1, 0.2, 0.2}
                      : model::MaskBox{0.5, 0.1 + 0.2 * (t - 2), 0.2, 0.2};
    });
    const auto keyframes = keyframesFromTrack(track, "1");
    ASSERT_EQ(keyframes.size(), 3u);
    EXPECT_EQ(keyframes[1].timeMs, 2000);
}

TEST(TrackKeyframes, CurvedMotionIsReproducedAtEveryIntervalWithinHalfAPercent)
{
    // A sine and cosine path can't be matched by its ends alone, so more than 3 keyframes must
    // remain.
    const auto track = trackOf(6, [](double t) {
        return model::MaskBox{0.3 + 0.2 * std::sin(t), 0.3 + 0.1 * std::cos(2 * t), 0.2 + 0.05 * std::sin(t),
                              0.2};
    });
    for (double interval : {100.0, 250.0, 500.0}) {
        KeyframeSpacing spacing;
        spacing.intervalMs = interval;
        const auto keyframes = keyframesFromTrack(track, "1", spacing);
        EXPECT_LT(keyframes.size(), track.size());
        EXPECT_GT(keyframes.size(), 3u);
        for (size_t i = 1; i < keyframes.size(); ++i)
            EXPECT_GE(keyframes[i].timeMs - keyframes[i - 1].timeMs, interval - 20);
        // Every picture that falls on the interval grid lies within the tolerance of what the cue
        // interpolates there.
        for (const TrackedBox &sample : track) {
            // Sample times are exact multiples of 40.0, so fmod is exact. At a 100 ms interval
            // every fifth sample, 200 ms apart, is checked.
            if (std::fmod(sample.timeMs, interval) != 0)
                continue;
            // Interpolates the keyframes at the sample's time, falling back to kDefaultBox.
            const model::MaskBox box = model::boxAtTimeOrdered(keyframes, model::kDefaultBox, sample.timeMs);
            EXPECT_LT(edgeDistance(box, sample.box), spacing.tolerance) << "at " << sample.timeMs << " ms";
        }
    }
}

TEST(TrackKeyframes, OnePictureGivesOneKeyframeAndNoneGivesNone)
{
    // A single sample, even at a fractional time, still gives one keyframe.
    EXPECT_EQ(keyframesFromTrack({{1234.4, model::MaskBox{}}}, "1").size(), 1u);
    EXPECT_TRUE(keyframesFromTrack({}, "1").empty());
}
