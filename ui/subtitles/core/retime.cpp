/*
 * Re-times subtitle lists and always returns a changed copy, leaving the input untouched.
 * shiftSubtitles adds a plain offset. retimeTwoPoint and retimeFrameRate both reduce to a scale
 * and an offset handed to mapLinear, which rounds to whole milliseconds and keeps each line at
 * least 100 ms long. Invalid anchors or rates return the list unchanged.
 */
#include "ui/subtitles/core/retime.h"

#include <algorithm>
#include <cmath>

namespace veilcast::subtitles {

namespace {

// Nearest whole number with halves upward. floor(x + 0.5) would misround 0.49999999999999994.
double roundHalfUp(double value)
{
    const double down = std::floor(value);
    // Works on the fraction directly, so the half-up test sees the exact value with no added
    // rounding error.
    return value - down >= 0.5 ? down + 1 : down;
}

bool inList(const SubtitleList &cues, int index)
{
    // Negative indexes are rejected before the cast, where they would wrap to huge values.
    return index >= 0 && static_cast<std::size_t>(index) < cues.size();
}

// Starts through scale × t + offset, durations stretched by the scale, every line at least 100 ms.
SubtitleList mapLinear(const SubtitleList &cues, double scale, double offset)
{
    SubtitleList retimed = cues;
    for (auto &cue : retimed) {
        // The duration is taken before the start is overwritten.
        const double duration = cue.endMs - cue.startMs;
        // From 24 to 25 fps the scale is 0.96: a line at 10000 to 12000 becomes 9600, and its 2000
        // ms become 1920, ending at 11520.
        const double start = std::max(0.0, roundHalfUp(scale * cue.startMs + offset));
        cue.startMs = start;
        cue.endMs = std::max(start + 100, roundHalfUp(start + duration * scale));
    }
    return retimed;
}

} // namespace

SubtitleList shiftSubtitles(const SubtitleList &cues, double offsetMs)
{
    SubtitleList shifted = cues;
    for (auto &cue : shifted) {
        // Start and end are clamped separately: a line at 50 to 200 moved by -300 becomes 0 to
        // 100.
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
    // Equal starts would make the scale below a division by zero.
    if (s1 == s2)
        return cues;
    const double scale = (anchorB.targetMs - anchorA.targetMs) / (s2 - s1);
    return mapLinear(cues, scale, anchorA.targetMs - scale * s1);
}

std::vector<FrameRateConversion> frameRateConversions()
{
    const struct
    {
        double fps;
        const char *name;
    } film{24000.0 / 1001, "23.976"}, cinema{24, "24"}, pal{25, "25"}, ntsc{30000.0 / 1001, "29.97"},
        video{30, "30"};
    std::vector<FrameRateConversion> out;
    // Each pair adds both directions, so the list holds eight conversions.
    for (const auto &[a, b] :
         {std::pair{film, cinema}, std::pair{film, pal}, std::pair{cinema, pal}, std::pair{ntsc, video}}) {
        out.push_back({a.fps, b.fps, std::string(a.name) + " → " + b.name});
        out.push_back({b.fps, a.fps, std::string(b.name) + " → " + a.name});
    }
    return out;
}

SubtitleList retimeFrameRate(const SubtitleList &cues, double fromFps, double toFps)
{
    // Written as negated comparisons so a NaN rate is rejected too.
    if (!(fromFps > 0) || !(toFps > 0))
        return cues;
    return mapLinear(cues, fromFps / toFps, 0);
}

} // namespace veilcast::subtitles
