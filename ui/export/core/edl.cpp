#include "ui/export/core/edl.h"

#include "ui/export/core/cueorder.h"
#include "ui/export/core/textsafety.h"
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
    std::snprintf(buffer, sizeof buffer, "%0*.0f", width, value);
    return buffer;
}

} // namespace

std::string formatEdlTimecode(double milliseconds, double frameRate)
{
    const double seconds = (std::isfinite(milliseconds) && milliseconds > 0 ? milliseconds : 0) / 1000.0;
    const double hours = std::floor(seconds / 3600);
    const double minutes = std::floor(std::fmod(seconds, 3600) / 60);
    const double wholeSeconds = std::floor(std::fmod(seconds, 60));
    const double frames = std::floor((seconds - std::floor(seconds)) * frameRate);
    return padded(hours, 2) + ":" + padded(minutes, 2) + ":" + padded(wholeSeconds, 2) + ":"
           + padded(frames, 2);
}

std::string generateCmxEdl(const model::Project &project, double frameRate)
{
    const model::CensorPlan plan = model::CensorPlan::build(project);

    // Every text goes onto one line, so no title or label can add an event of its own.
    const std::string source
        = flattenLineBreaks(project.sourceFile().empty() ? project.title() : project.sourceFile());
    std::vector<std::string> lines{"TITLE: " + flattenLineBreaks(text::unicodeUpper(project.title())),
                                   "FCM: NON-DROP FRAME", ""};
    int event = 1;
    for (const model::PlannedCue *cue : enabledCuesByStart(plan)) {
        const std::string start = formatEdlTimecode(cue->startMs, frameRate);
        const std::string end = formatEdlTimecode(cue->endMs, frameRate);
        const char *track = cue->kind == model::CueKind::Audio ? "A" : "V";
        std::string note = cue->label.value_or("");
        if (note.empty())
            note = cue->reason.value_or("");
        lines.push_back(padded(event++, 3) + "  AX       " + track + "     C        " + start + " " + end
                        + " " + start + " " + end);
        lines.push_back("* FROM CLIP: " + source);
        lines.push_back("* CENSOR: " + flattenLineBreaks(text::unicodeUpper(cue->actionName)) + " ["
                        + flattenLineBreaks(cue->category) + "] - " + flattenLineBreaks(note));
        lines.push_back("");
    }
    return joinLines(lines);
}

} // namespace veilcast::exporters
