#pragma once

#include "ui/subtitles/core/subtitlecue.h"

namespace veilcast::subtitles {

// One reference point of the two-point re-timing: the line at `index` should start at `targetMs`.
struct RetimeAnchor
{
    int index = 0;
    double targetMs = 0;
};

// Every line moved by `offsetMs` (which may be negative or fractional); starts stay at or after 0 and
// ends at or after 100 ms, each clamped on its own.
SubtitleList shiftSubtitles(const SubtitleList &cues, double offsetMs);

// Maps every start through the straight line that sends both anchors' lines to their targets, and
// stretches durations by the same scale, keeping each line at least 100 ms long. Anchors on the same
// line, outside the list, or on two lines with the same start leave the list as it is.
SubtitleList retimeTwoPoint(const SubtitleList &cues, RetimeAnchor anchorA, RetimeAnchor anchorB);

} // namespace veilcast::subtitles
