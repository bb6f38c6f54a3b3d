/*
 * Converts boxes between normalised frame units and source pixels, and checks a tracking request.
 * The box is clamped into the picture before its size is tested, so a box hanging off the edge
 * counts only its visible part.
 */
#include "ui/assist/core/trackrequest.h"

#include "ui/assist/core/assisttexts.h"

#include <algorithm>

namespace veilcast::assist {

PixelBox toPixels(const model::MaskBox &box, int width, int height)
{
    return {box.x * width, box.y * height, box.w * width, box.h * height};
}

model::MaskBox toFrame(const PixelBox &box, int width, int height)
{
    return {box.x / width, box.y / height, box.w / width, box.h / height};
}

Result<TrackRequest> checkTrackRequest(PixelBox box, int width, int height, double atMs, double toMs,
                                       double durationMs)
{
    if (width <= 0 || height <= 0)
        return fail(kNoPictures);
    // Each edge is clamped on its own. A 100-pixel-wide box at x = -95 becomes left 0, right 5,
    // width 5, and is refused as under 8.
    const double left = std::clamp(box.x, 0.0, static_cast<double>(width));
    const double top = std::clamp(box.y, 0.0, static_cast<double>(height));
    const double right = std::clamp(box.x + box.w, 0.0, static_cast<double>(width));
    const double bottom = std::clamp(box.y + box.h, 0.0, static_cast<double>(height));
    if (right - left < kMinTrackPixels || bottom - top < kMinTrackPixels)
        return fail(kBoxTooSmall);
    if (atMs > durationMs)
        return fail(kStartPastEnd);
    TrackRequest request;
    request.box = toFrame({left, top, right - left, bottom - top}, width, height);
    request.atMs = std::max(0.0, atMs);
    request.toMs = std::clamp(toMs, 0.0, durationMs);
    // This is tested after clamping. Two negative times, or an end past the film with a start at
    // its very end, both leave an empty stretch.
    if (request.toMs == request.atMs)
        return fail(kNothingToTrack);
    return request;
}

} // namespace veilcast::assist
