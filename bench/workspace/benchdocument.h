#pragma once

#include "ui/model/project.h"

#include <string>

namespace veilcast::bench {

inline constexpr double kFilmMs = 2 * 3600 * 1000.0;

// A document the size of a heavily censored feature: `count` cues over a two-hour film, skips,
// audio and video cues in turn, every video cue boxed, a third of them keyframed, labels,
// reasons and the action's parameters filled in as the studio writes them.
model::Project bigProject(int count);

// The id of a keyframed video cue of bigProject: what the benchmarks drag, undo and redo.
std::string draggedCueId();

} // namespace veilcast::bench
