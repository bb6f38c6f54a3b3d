#pragma once

#include "ui/model/cue.h"

#include <optional>
#include <string>
#include <vector>

// What the overlays over the picture say, worked out from the cues and the studio clock.
namespace veilcast::playback {

// "Audio BLEEP: profanity", "Video BLUR: nudity".
std::string statusBadgeText(const model::Cue &cue);

// The approaching-skip prompt: "Approaching: " + label (or "CATEGORY Scene"), then the reason.
std::string approachingHeadline(const model::Cue &cue);
std::string approachingDetail(const model::Cue &cue);
// Where "Skip Now" goes: just past the cue's end.
double manualSkipTarget(const model::Cue &cue);

// MM:SS.mmm, with hours in front from one hour on; negative times count as 0.
std::string formatTimecode(double ms);

// The first line in list order that covers the time, both ends inclusive.
template<typename Line> const Line *activeSubtitleAt(const std::vector<Line> &lines, double timeMs)
{
    for (const Line &line : lines)
        if (line.startMs <= timeMs && timeMs <= line.endMs)
            return &line;
    return nullptr;
}

} // namespace veilcast::playback
