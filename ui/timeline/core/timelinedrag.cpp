/*
 * Turns a pointer drag on a timeline item into new start and end times with snapping, and tells
 * clicks from drags. dragTo() converts the pointer's travel into milliseconds across duration `d`
 * and clamps the result according to the handle being dragged. It snaps only when the snapped
 * value stays inside those same bounds. dragSnapPoints() gathers the snap candidates, passing the
 * dragged edge's initial time as an anchor when trimming.
 */
#include "ui/timeline/core/timelinedrag.h"

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

DragOutcome dragTo(const TimelineDrag &drag, double pointerX, double contentWidth, double d,
                   const std::vector<SnapPoint> &points)
{
    const double width = std::max(1.0, contentWidth);
    // For example, content 1000 px wide, a duration of 60,000 ms and a pointer moved 50 px give a
    // delta of 3000 ms.
    const double delta = (pointerX - drag.initialMouseX) / width * d;
    const double threshold = snapThreshold(d, width);
    // A snap is taken only where it keeps the item within its bounds.
    auto snapWithin = [&](double proposed, double low, double high, std::optional<double> &line) {
        const SnapResult snap = findSnap(proposed, points, threshold);
        if (snap.snapLineMs && snap.snappedMs >= low && snap.snappedMs <= high) {
            line = snap.snapLineMs;
            return snap.snappedMs;
        }
        return proposed;
    };
    DragOutcome out;
    switch (drag.handle) {
    case DragHandle::Start: {
        // Taking the max with 0 keeps low ≤ high for std::clamp when the item is shorter than
        // kMinTrimmedLengthMs.
        const double high = std::max(0.0, drag.initialEndMs - kMinTrimmedLengthMs);
        const double proposed = std::clamp(drag.initialStartMs + delta, 0.0, high);
        out.startMs = snapWithin(proposed, 0, high, out.snapLineMs);
        out.endMs = drag.initialEndMs;
        break;
    }
    case DragHandle::End: {
        // Taking the min with d keeps low ≤ d for std::clamp when the start lies within
        // kMinTrimmedLengthMs of the media's end.
        const double low = std::min(d, drag.initialStartMs + kMinTrimmedLengthMs);
        const double proposed = std::clamp(drag.initialEndMs + delta, low, d);
        out.startMs = drag.initialStartMs;
        out.endMs = snapWithin(proposed, low, d, out.snapLineMs);
        break;
    }
    case DragHandle::Move: {
        const double length = drag.initialEndMs - drag.initialStartMs;
        // A move keeps the length, so only the start is snapped, and it can go no later than d −
        // length. The end follows the start.
        const double high = std::max(0.0, d - length);
        const double proposed = std::clamp(drag.initialStartMs + delta, 0.0, high);
        out.startMs = snapWithin(proposed, 0, high, out.snapLineMs);
        out.endMs = out.startMs + length;
        break;
    }
    }
    return out;
}

std::vector<SnapPoint> dragSnapPoints(const TimelineDrag &drag, double contentWidth, double d,
                                      double playheadMs, const std::vector<model::Cue> &cues,
                                      const subtitles::SubtitleList &lines, std::optional<double> inPointMs,
                                      std::optional<double> outPointMs, const std::vector<double> &shotCutsMs)
{
    std::optional<double> anchor;
    // A trim passes its own original edge as the anchor, while a move passes none.
    if (drag.handle == DragHandle::Start)
        anchor = drag.initialStartMs;
    else if (drag.handle == DragHandle::End)
        anchor = drag.initialEndMs;
    const double threshold = snapThreshold(d, std::max(1.0, contentWidth));
    std::vector<SnapPoint> points = collectSnapPoints(playheadMs, cues, lines, drag.id, inPointMs, outPointMs,
                                                      anchor, trimExclusion(threshold));
    addShotCutPoints(points, shotCutsMs, anchor, trimExclusion(threshold));
    return points;
}

bool isClick(double pressX, double pressY, double releaseX, double releaseY)
{
    // A release within kClickSlopPx of the press, by straight-line distance, counts as a click.
    return std::hypot(releaseX - pressX, releaseY - pressY) <= kClickSlopPx;
}

} // namespace veilcast::timeline
