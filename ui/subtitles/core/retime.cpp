#include "ui/subtitles/core/retime.h"

#include <algorithm>
#include <cmath>

namespace veilcast::subtitles {

namespace {

// Nearest whole number with halves upward. floor(x + 0.5) would misround 0.49999999999999994.
double roundHalfUp(double value)
{
    const double down = std::floor(value);
    return value - down >= 0.5 ? down + 1 : down;
}

bool inList(const SubtitleList &cues, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < cues.size();
}

} // namespace

SubtitleList shiftSubtitles(const SubtitleList &cues, double offsetMs)
{
    SubtitleList shifted = cues;
    for (auto &cue : shifted) {
        cue.startMs = std::max(0.0, cue.startMs + offsetMs);
        cue.endMs = std::max(100.0, cue.endMs + offsetMs);
    }
    return shifted;
}

SubtitleList retimeTwoPoint(const SubtitleList &cues, RetimeAnchor anchorA, RetimeAnchor anchorB)
{
    if (anchorA.index == anchorB.index || !inList(cues, anchorA.index) || !inList(cues, anchorB.index))
        return cues;
    const double s1 = cues[static_cast<std::size_t>(anchorA.index)].startMs;
    const double s2 = cues[static_cast<std::size_t>(anchorB.index)].startMs;
    if (s1 == s2)
        return cues;
    const double scale = (anchorB.targetMs - anchorA.targetMs) / (s2 - s1);
    const double offset = anchorA.targetMs - scale * s1;
    SubtitleList retimed = cues;
    for (auto &cue : retimed) {
        const double duration = cue.endMs - cue.startMs;
        const double start = std::max(0.0, roundHalfUp(scale * cue.startMs + offset));
        cue.startMs = start;
        cue.endMs = std::max(start + 100, roundHalfUp(start + duration * scale));
    }
    return retimed;
}

} // namespace veilcast::subtitles
