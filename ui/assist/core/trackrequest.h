#pragma once

#include "ui/model/cue.h"
#include "ui/model/result.h"

namespace veilcast::assist {

// A box in source pixels of the picture; (x, y) is the top-left corner.
struct PixelBox
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// What a tracking run follows, checked: the box clamped into the picture and normalised, the times
// inside the film. Tracking runs backward when toMs < atMs.
struct TrackRequest
{
    model::MaskBox box;
    double atMs = 0;
    double toMs = 0;

    bool backward() const { return toMs < atMs; }
};

// The smallest box (in source pixels, each side) a tracker can follow.
inline constexpr double kMinTrackPixels = 8;

// Clamps the box into a `width` x `height` picture and the end time into the film; refuses a box under
// 8 x 8 pixels once clamped, a start past the end and an empty stretch, with the message to show.
Result<TrackRequest> checkTrackRequest(PixelBox box, int width, int height, double atMs, double toMs,
                                       double durationMs);

// A normalised box in the pixels of a `width` x `height` picture, and back.
PixelBox toPixels(const model::MaskBox &box, int width, int height);
model::MaskBox toFrame(const PixelBox &box, int width, int height);

} // namespace veilcast::assist
