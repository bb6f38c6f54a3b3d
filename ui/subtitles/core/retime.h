#pragma once

#include "ui/subtitles/core/subtitlecue.h"

#include <string>
#include <vector>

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

// A one-click re-timing between two release frame rates: lines timed for a release running at
// `fromFps` moved to one running at `toFps` (a film sped up from 24 to 25 frames a second for
// television is shorter by 1/25, and so is every time in it).
struct FrameRateConversion
{
    double fromFps = 0;
    double toFps = 0;
    std::string label; // "23.976 → 25"
};

// Between 23.976, 24 and 25 each way, and 29.97 ↔ 30; 23.976 and 29.97 are the exact 24000/1001 and
// 30000/1001.
std::vector<FrameRateConversion> frameRateConversions();

// Every time scaled by fromFps / toFps, rounded to whole ms, each line kept at least 100 ms long.
// Rates that are not both above 0 leave the list as it is.
SubtitleList retimeFrameRate(const SubtitleList &cues, double fromFps, double toFps);

} // namespace veilcast::subtitles
