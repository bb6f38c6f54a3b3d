#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/videoframe.h"

#include <string>

namespace veilcast::media {

// Writes a frame as an 8-bit RGB PNG file (with libavcodec's encoder).
Status writePng(const VideoFrame &frame, const std::string &path);

} // namespace veilcast::media
