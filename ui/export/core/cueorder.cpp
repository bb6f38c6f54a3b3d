/*
 * Lists a plan's enabled cues by start time and joins text lines; the pointers lead into the
 * plan's own cues, so the plan must outlive the list.
 */
#include "ui/export/core/cueorder.h"

#include <algorithm>

namespace veilcast::exporters {

std::vector<const model::PlannedCue *> enabledCuesByStart(const model::CensorPlan &plan)
{
    std::vector<const model::PlannedCue *> cues;
    for (const auto &cue : plan.cues()) {
        if (cue.enabled)
            cues.push_back(&cue);
    }
    // A stable sort keeps cues with equal starts in plan order.
    std::stable_sort(cues.begin(), cues.end(), [](const model::PlannedCue *a, const model::PlannedCue *b) {
        return a->startMs < b->startMs;
    });
    return cues;
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\n";
        out += lines[i];
    }
    return out;
}

} // namespace veilcast::exporters
