#pragma once

#include "ui/model/censorplan.h"

#include <string>
#include <vector>

namespace veilcast::exporters {

// The enabled cues in time order, whatever their action; cues starting together keep their
// document order. Each exporter decides itself what it makes of a cue the studio does not apply.
std::vector<const model::PlannedCue *> enabledCuesByStart(const model::CensorPlan &plan);

// Lines joined with single line feeds, no trailing one.
std::string joinLines(const std::vector<std::string> &lines);

} // namespace veilcast::exporters
