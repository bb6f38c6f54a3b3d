#pragma once

#include "ui/model/project.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilcast::exporters {

// What an export cannot carry of the document, computed from its enabled cues: one plain line
// per kind of loss, naming the cues it touches (for example keyframed motion that a static box
// cannot follow, a mosaic drawn as a grey box, a bleep rendered as silence). Empty when the
// export carries every enabled cue as the studio plays it.
// Formats: "ass_subs", "vlc_xspf", "vlc_lua", "mpv_ext", "davinci_edl" and "ffmpeg" (the hard-burn
// command, with skips cut unless `cutSkips` is false).
std::vector<std::string> exportLosses(std::string_view format, const model::Project &project,
                                      bool cutSkips = true);

// The report as plain text: "What this export cannot carry:" and one "- " line per loss, or
// "What this export cannot carry: nothing." Ends with a line feed.
std::string formatLossReport(const std::vector<std::string> &losses);

// The report's format for a command-line format name ("ass", "xspf", "edl", "mpv-lua", "mpv-glsl",
// "vlc-lua", "vlc-intf", "ffmpeg"); empty for an unknown one.
std::string lossFormatOf(std::string_view cliFormat);

} // namespace veilcast::exporters
