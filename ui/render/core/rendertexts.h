#pragma once

#include "ui/render/core/renderprogress.h"

#include <cstdint>
#include <string>

// The texts of the render dialog.
namespace veilcast::render {

inline constexpr const char *kRenderDialogTitle = "Render Censored Film";
inline constexpr const char *kRenderDialogSubtitle
    = "Burn every blur, mosaic, black box, bleep, mute, duck and cut into a new file, exactly as the preview "
      "plays it";
inline constexpr const char *kSourceCaption = "Film";
inline constexpr const char *kOutputCaption = "Output File";
inline constexpr const char *kBrowseLabel = "Browse…";
inline constexpr const char *kQualityCaption = "Quality CRF";
inline constexpr const char *kPresetCaption = "Speed Preset";
// MP4 and MOV only: the whole index kept until the end, or fragments with small indexes.
inline constexpr const char *kFragmentedLabel = "Write MP4 in fragments (memory stays flat on long films)";
inline constexpr const char *kRenderLabel = "Render";
inline constexpr const char *kCancelLabel = "Cancel";
inline constexpr const char *kCloseLabel = "Close";
inline constexpr const char *kCancellingText = "Cancelling…";
inline constexpr const char *kCancelledText = "Cancelled: nothing was written.";
inline constexpr const char *kFormatHint = ".mp4, .mkv or .mov: H.264 and AAC · .webm: VP9 and Opus";

// Where a render of `source` goes unless the user says otherwise: beside it, named after it.
// "/films/Movie.mkv" gives "/films/Movie.censored.mp4".
std::string suggestedOutput(const std::string &source);

// "Rendering: frame 250  50.0%  speed 1.94x  time left 00:05".
std::string renderingText(const RenderProgress &progress);

// "Wrote /films/Movie.censored.mp4: 2,150 frames, 01:26 of film."
std::string finishedText(const std::string &output, std::int64_t frames, double seconds);

} // namespace veilcast::render
