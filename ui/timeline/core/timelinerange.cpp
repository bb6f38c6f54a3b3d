/*
 * Turns the in and out points into the span of a cue added from the timeline and into the range
 * bar's text.
 */
#include "ui/timeline/core/timelinerange.h"

#include "ui/export/core/numberformat.h"

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

bool isValidRange(std::optional<double> inMs, std::optional<double> outMs)
{
    // The points may come in either order; only the gap between them is tested.
    return inMs && outMs && std::abs(*outMs - *inMs) > 100;
}

AddedCueSpan addedCueSpan(const std::string &kind, std::optional<double> inMs, std::optional<double> outMs,
                          double playheadMs, double effectiveDurationMs)
{
    if (isValidRange(inMs, outMs))
        return {std::min(*inMs, *outMs), std::max(*inMs, *outMs), true};
    // Without a valid range the points stay set; e.g. a bleep at playhead 9500 in 10000 ms of
    // media spans 9500 to 10000.
    const double length = kind == "skip" ? 4000 : 2000;
    // A playhead past the media's end (an unknown duration) must not make an inverted cue.
    const double start = std::clamp(playheadMs, 0.0, effectiveDurationMs);
    return {start, std::min(effectiveDurationMs, start + length), false};
}

std::string rangeBarText(double inMs, double outMs)
{
    return "Range " + exporters::secondsFixed(std::abs(outMs - inMs), 1) + "s:";
}

} // namespace veilcast::timeline
