#include "ui/playback/engine/ffmpeg.h"

namespace veilcast::media {

std::string ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return "unknown FFmpeg error " + std::to_string(code);
    return text;
}

} // namespace veilcast::media
