#pragma once

#include "ui/model/project.h"
#include "ui/model/result.h"

#include <optional>
#include <string>

namespace veilcast::exporters {

inline constexpr double kDefaultEdlFrameRate = 24;
// CMX 3600 numbers events with three digits; readers stop at 999.
inline constexpr std::size_t kMaxEdlEvents = 999;
// Its time codes give frames two digits.
inline constexpr double kMaxEdlFrameRate = 99;

// A CMX 3600 edit decision list with one marker event per enabled cue, in start order. The time
// codes count frames at `frameRate` (the film's own rate); without one, at the document's "fps",
// else 24. Fails with a plain message when there are more enabled cues than events, or more frames
// a second than the time codes hold.
Result<std::string> generateCmxEdl(const model::Project &project, std::optional<double> frameRate = {});

// Hours, minutes, seconds and frames ("01:02:05:12"); frames are truncated, hours not wrapped.
std::string formatEdlTimecode(double milliseconds, double frameRate = 24);

} // namespace veilcast::exporters
