#pragma once

#include "ui/model/project.h"

#include <string>
#include <vector>

namespace veilcast::exporters {

// The enabled cues in time order; cues starting together keep their document order.
std::vector<const model::Cue *> enabledCuesByStart(const model::Project &project);

// Lines joined with single line feeds, no trailing one.
std::string joinLines(const std::vector<std::string> &lines);

} // namespace veilcast::exporters
