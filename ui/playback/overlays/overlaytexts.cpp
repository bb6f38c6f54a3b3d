/*
 * Builds the texts the playback overlays show for a cue: the status badge, the approaching-skip
 * headline and detail, the "Skip Now" target and a clock-style timecode. Each function reads only
 * its argument and keeps no state.
 */
#include "ui/playback/overlays/overlaytexts.h"

#include "ui/model/text.h"

#include <cmath>
#include <cstdio>

namespace veilcast::playback {

std::string statusBadgeText(const model::Cue &cue)
{
    const std::string kind = cue.type() == "audio" ? "Audio " : "Video ";
    return kind + text::unicodeUpper(cue.action()) + ": " + cue.category();
}

std::string approachingHeadline(const model::Cue &cue)
{
    const std::string label = cue.label().value_or("");
    // An empty or absent label falls back to the upper-cased category plus " Scene", e.g. category
    // "violence" gives "Approaching: VIOLENCE Scene".
    return "Approaching: " + (label.empty() ? text::unicodeUpper(cue.category()) + " Scene" : label);
}

std::string approachingDetail(const model::Cue &cue)
{
    const std::string reason = cue.reason().value_or("");
    return reason.empty() ? "Flagged for censorship" : reason;
}

double manualSkipTarget(const model::Cue &cue)
{
    // The target lies 50 ms past the cue's end, e.g. an end of 12000 gives 12050.
    return cue.endMs() + 50;
}

std::string formatTimecode(double ms)
{
    // NaN fails the comparison as well, so it also gives 0. Floored whole milliseconds are split
    // up, e.g. 3723456 gives "01:02:03.456" and 65000 gives "01:05.000".
    const long long total = ms > 0 ? static_cast<long long>(std::floor(ms)) : 0;
    const long long hours = total / 3600000;
    const long long minutes = total / 60000 % 60;
    const long long seconds = total / 1000 % 60;
    const long long millis = total % 1000;
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", hours, minutes, seconds, millis);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", minutes, seconds, millis);
    return text;
}

} // namespace veilcast::playback
