#include "ui/export/core/cueorder.h"

#include <algorithm>

namespace veilcast::exporters {

std::vector<const model::Cue *> enabledCuesByStart(const model::Project &project)
{
    std::vector<const model::Cue *> cues;
    for (const auto &cue : project.cues()) {
        if (cue.enabled())
            cues.push_back(&cue);
    }
    std::stable_sort(cues.begin(), cues.end(),
                     [](const model::Cue *a, const model::Cue *b) { return a->startMs() < b->startMs(); });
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
