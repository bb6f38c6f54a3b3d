#pragma once

#include "ui/model/project.h"

#include <string>

namespace veilcast::exporters {

// The mpv Lua script ("veilcast.lua") that applies the document's cues during playback, reading
// a companion document beside the video first and its embedded copy of the cues otherwise.
std::string generateMpvScript(const model::Project &project);

// The constant mpv user shader ("veilcast.glsl") that pixelates the whole picture.
std::string generateMpvShader();

// The smallest long-bracket level, at least 2, whose closing bracket cannot occur in `text`.
int longBracketLevel(const std::string &text);

} // namespace veilcast::exporters
