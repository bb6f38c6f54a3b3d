#pragma once

#include "ui/model/project.h"

#include <string>

namespace veilcast::exporters {

// A CMX 3600 edit decision list with one marker event per enabled cue, in start order.
std::string generateCmxEdl(const model::Project &project, double frameRate = 24);

// Hours, minutes, seconds and frames ("01:02:05:12"); frames are truncated, hours not wrapped.
std::string formatEdlTimecode(double milliseconds, double frameRate = 24);

} // namespace veilcast::exporters
