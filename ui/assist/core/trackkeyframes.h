#pragma once

#include "ui/model/cue.h"

#include <string>
#include <vector>

namespace veilcast::assist {

// Where the tracker saw the region on one picture, normalised to the frame.
struct TrackedBox
{
    double timeMs = 0;
    model::MaskBox box;
};

struct KeyframeSpacing
{
    double intervalMs = 250;
    // A keyframe is dropped when the box its neighbours interpolate there differs from it by less
    // than this share of the frame on every edge: linear motion needs only its ends.
    double tolerance = 0.005;
};

// The keyframes a cue needs to follow `track` (in time order): one every interval from the first
// tracked picture (the picture nearest each step), always the first and the last, then thinned where
// the motion is linear. Ids are "kf-" + `stamp` + "-" + index; times are whole milliseconds.
std::vector<model::Keyframe> keyframesFromTrack(const std::vector<TrackedBox> &track,
                                                const std::string &stamp, KeyframeSpacing spacing = {});

// The largest distance, as a share of the frame, between any edge of two boxes.
double edgeDistance(const model::MaskBox &a, const model::MaskBox &b);

} // namespace veilcast::assist
