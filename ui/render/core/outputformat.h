#pragma once

#include "ui/model/result.h"

#include <optional>
#include <string>
#include <string_view>

// How a render's output is encoded: the container follows the output's file name, the codecs
// follow the container, and the quality settings are checked against the video codec.
namespace veilcast::render {

enum class VideoCodec { H264, Vp9 };
enum class AudioCodec { Aac, Opus };

struct OutputFormat
{
    std::string muxer; // FFmpeg's name of the container: "mp4", "mov", "matroska", "webm"
    VideoCodec video = VideoCodec::H264;
    AudioCodec audio = AudioCodec::Aac;
    bool operator==(const OutputFormat &) const = default;
};

// H.264 and AAC in .mp4, .m4v, .mov and .mkv; VP9 and Opus in .webm (case ignored).
Result<OutputFormat> outputFormatFor(std::string_view path);

// FFmpeg's encoder names.
const char *encoderName(VideoCodec codec);
const char *encoderName(AudioCodec codec);

struct RenderQuality
{
    int crf = 20;
    std::string preset = "medium";
    bool operator==(const RenderQuality &) const = default;
};

// The constant-quality value and speed preset for a codec, defaults filled in: CRF 20 for H.264
// (as the exported FFmpeg command) and 31 for VP9; preset "medium". The presets are x264's names
// (ultrafast ... placebo) for both codecs; VP9 maps them onto its speed levels.
Result<RenderQuality> renderQuality(VideoCodec codec, std::optional<int> crf,
                                    std::optional<std::string> preset);
// The CRF range a codec accepts.
int maxCrf(VideoCodec codec);

// libvpx's speed for a preset: "cpu-used" and whether it needs the real-time deadline.
struct Vp9Speed
{
    int cpuUsed = 4;
    bool realtime = false;
};
Vp9Speed vp9SpeedFor(std::string_view preset);

} // namespace veilcast::render
