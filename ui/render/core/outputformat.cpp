/*
 * Turns a render's output file name into its container and codecs, checks the requested CRF and
 * preset against the video codec, and maps a preset onto libvpx's speed settings. The preset table
 * serves three purposes: it validates presets in renderQuality, lists them in error text, and
 * gives the index vp9SpeedFor uses to look up a speed.
 */
#include "ui/render/core/outputformat.h"

#include "ui/model/text.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace veilcast::render {

namespace {

// x264's presets, fastest first.
constexpr std::array<std::string_view, 10> kPresets{"ultrafast", "superfast", "veryfast", "faster",
                                                    "fast",      "medium",    "slow",     "slower",
                                                    "veryslow",  "placebo"};

// Joins every preset name with ", " for the unknown-preset error, fastest first.
std::string presetList()
{
    std::string list;
    for (std::string_view name : kPresets) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

} // namespace

Result<OutputFormat> outputFormatFor(std::string_view path)
{
    // The extension is lowercased, so "Film.MP4" picks mp4. Only the last suffix counts:
    // "a.tar.mkv" gives ".mkv", and a name with no suffix gives an empty extension that falls
    // through to the error.
    const std::string extension
        = text::asciiLower(std::filesystem::path(std::string(path)).extension().string());
    if (extension == ".mp4" || extension == ".m4v")
        return OutputFormat{"mp4", VideoCodec::H264, AudioCodec::Aac};
    if (extension == ".mov")
        return OutputFormat{"mov", VideoCodec::H264, AudioCodec::Aac};
    if (extension == ".mkv")
        return OutputFormat{"matroska", VideoCodec::H264, AudioCodec::Aac};
    if (extension == ".webm")
        return OutputFormat{"webm", VideoCodec::Vp9, AudioCodec::Opus};
    return fail("Cannot tell the output format from \"" + std::string(path)
                + "\": end the file name in .mp4, .mkv, .mov or .webm.");
}

const char *encoderName(VideoCodec codec)
{
    // Anything other than VP9 gets the H.264 encoder.
    return codec == VideoCodec::Vp9 ? "libvpx-vp9" : "libx264";
}

const char *encoderName(AudioCodec codec)
{
    return codec == AudioCodec::Opus ? "libopus" : "aac";
}

int maxCrf(VideoCodec codec)
{
    return codec == VideoCodec::Vp9 ? 63 : 51;
}

Result<RenderQuality> renderQuality(VideoCodec codec, std::optional<int> crf,
                                    std::optional<std::string> preset)
{
    RenderQuality quality;
    // With no CRF given, the codec's default is used. The range check still runs on it.
    quality.crf = crf.value_or(codec == VideoCodec::Vp9 ? 31 : 20);
    // The range depends on the codec: 52 fails for H.264 (0 to 51) but passes for VP9 (0 to 63).
    if (quality.crf < 0 || quality.crf > maxCrf(codec))
        return fail("The CRF for " + std::string(encoderName(codec)) + " lies between 0 and "
                    + std::to_string(maxCrf(codec)) + ", not " + std::to_string(quality.crf) + ".");
    // With no preset given, quality keeps RenderQuality's default of "medium".
    if (preset) {
        if (std::find(kPresets.begin(), kPresets.end(), *preset) == kPresets.end())
            return fail("Unknown preset \"" + *preset + "\": use one of " + presetList() + ".");
        quality.preset = *preset;
    }
    return quality;
}

Vp9Speed vp9SpeedFor(std::string_view preset)
{
    // libvpx's good-quality deadline takes speeds 0 (slowest) to 5; the three fastest presets
    // need the real-time deadline, which goes up to 8.
    const auto at = std::find(kPresets.begin(), kPresets.end(), preset);
    // An unknown preset falls back to index 5 ("medium"), so it gets cpu-used 4 without real time.
    const auto index = at == kPresets.end() ? 5 : static_cast<int>(at - kPresets.begin());
    constexpr std::array<Vp9Speed, 10> kSpeeds{{{8, true},
                                                {7, true},
                                                {6, true},
                                                {5, false},
                                                {5, false},
                                                {4, false},
                                                {2, false},
                                                {1, false},
                                                {0, false},
                                                {0, false}}};
    // The index is always between 0 and 9, so the lookup stays inside the table. For example,
    // "veryfast" is index 2 and gives cpu-used 6 with the real-time deadline.
    return kSpeeds[static_cast<size_t>(index)];
}

} // namespace veilcast::render
