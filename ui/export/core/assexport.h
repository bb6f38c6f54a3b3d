#pragma once

#include "ui/model/project.h"

#include <string>
#include <string_view>

namespace veilcast::exporters {

// An ASS (v4.00+) file: black rectangles over the video cues' regions and captions naming the
// audio and skip cues. Document text can neither open an override block nor start a new line.
std::string generateAssSubtitles(const model::Project &project);

// "H:MM:SS.cc", centiseconds cut, not rounded; hours neither padded nor wrapped.
std::string formatAssTime(double milliseconds);

// Document text made inert for an event's Text field: no line breaks, no braces that open an
// override block, no backslash that starts an escape.
std::string assPlainText(std::string_view text);

} // namespace veilcast::exporters
