/*
 * Writes a CMX 3600 edit decision list. The plan is built from the document, the frame rate is
 * chosen and checked, and the enabled cues are ordered by start. Each cue then becomes a
 * three-line event plus a blank line, and all lines are joined at the end. formatEdlTimecode turns
 * cue times into time codes at the chosen rate.
 */
#include "ui/export/core/edl.h"

#include "ui/export/core/cueorder.h"
#include "ui/export/core/numberformat.h"
#include "ui/export/core/textsafety.h"
#include "ui/model/limits.h"
#include "ui/model/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace veilcast::exporters {

namespace {

std::string padded(double value, int width)
{
    char buffer[64];
    // The star takes the width from the argument and zero-pads to it, and the value is rounded to
    // a whole number, so event 7 gives "007".
    std::snprintf(buffer, sizeof buffer, "%0*.0f", width, value);
    return buffer;
}

} // namespace

std::string formatEdlTimecode(double milliseconds, double frameRate)
{
    // Within the longest time two digits of hours hold, whatever a caller passes.
    const double ms = std::isfinite(milliseconds) && milliseconds > 0 ? milliseconds : 0;
    const double seconds = std::min(ms, model::limits::kMaxMediaMs) / 1000.0;
    frameRate
        = std::isfinite(frameRate) && frameRate > 0 ? std::min(frameRate, model::limits::kMaxFrameRate) : 24;
    // For 3,725,500 ms at 24 frames a second, 3725.5 s gives 1 hour. The 125.5 s past it give 2
    // minutes and 5 whole seconds, and 0.5 s times 24 gives 12 frames.
    const double hours = std::floor(seconds / 3600);
    const double minutes = std::floor(std::fmod(seconds, 3600) / 60);
    const double wholeSeconds = std::floor(std::fmod(seconds, 60));
    const double frames = std::floor((seconds - std::floor(seconds)) * frameRate);
    return padded(hours, 2) + ":" + padded(minutes, 2) + ":" + padded(wholeSeconds, 2) + ":"
           + padded(frames, 2);
}

Result<std::string> generateCmxEdl(const model::Project &project, std::optional<double> frameRate)
{
    const model::CensorPlan plan = model::CensorPlan::build(project);
    // The explicit rate wins, then the document's fps, then 24.
    const double rate = frameRate.value_or(plan.metadata().fps.value_or(kDefaultEdlFrameRate));
    // The negated test also rejects NaN, for which every comparison is false; zero and negative
    // rates fail too.
    if (!(rate > 0) || rate > kMaxEdlFrameRate)
        return fail("An edit decision list counts at most " + shortestNumber(kMaxEdlFrameRate)
                    + " frames a second in its time codes, and this film runs at " + shortestNumber(rate)
                    + ".");
    const std::vector<const model::PlannedCue *> cues = enabledCuesByStart(plan);
    if (cues.size() > kMaxEdlEvents)
        return fail("An edit decision list holds at most " + std::to_string(kMaxEdlEvents)
                    + " events, and this document has " + std::to_string(cues.size())
                    + " enabled cues. Export the cues in parts of at most " + std::to_string(kMaxEdlEvents)
                    + ".");

    // Every text goes onto one printable line, so no title or label can add an event of its own.
    const std::string source
        = printableLine(project.sourceFile().empty() ? project.title() : project.sourceFile());
    std::vector<std::string> lines{"TITLE: " + printableLine(text::unicodeUpper(project.title())),
                                   "FCM: NON-DROP FRAME", ""};
    int event = 1;
    for (const model::PlannedCue *cue : cues) {
        const std::string start = formatEdlTimecode(cue->startMs, rate);
        const std::string end = formatEdlTimecode(cue->endMs, rate);
        // Audio cues take track A; skip and video cues share V.
        const char *track = cue->kind == model::CueKind::Audio ? "A" : "V";
        std::string note = cue->label.value_or("");
        // An empty or absent label falls back to the reason, and an absent reason leaves the note
        // empty.
        if (note.empty())
            note = cue->reason.value_or("");
        // The same start and end are written twice, as the source and record times of a cut on
        // reel AX.
        lines.push_back(padded(event++, 3) + "  AX       " + track + "     C        " + start + " " + end
                        + " " + start + " " + end);
        lines.push_back("* FROM CLIP: " + source);
        lines.push_back("* CENSOR: " + printableLine(text::unicodeUpper(cue->actionName)) + " ["
                        + printableLine(cue->category) + "] - " + printableLine(note));
        lines.push_back("");
    }
    return joinLines(lines);
}

} // namespace veilcast::exporters
