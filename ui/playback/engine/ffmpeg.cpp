#include "ui/playback/engine/ffmpeg.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace veilcast::media {

std::string ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return "unknown FFmpeg error " + std::to_string(code);
    return text;
}

void initFfmpeg()
{
    // FFmpeg's log level is process-wide state of the library itself; setting it once is all
    // there is to own.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

int openLocalOutput(AVIOContext **output, const std::string &path)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string literal = "file:" + path;
    const int code = avio_open2(output, literal.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    return code;
}

} // namespace veilcast::media
