#pragma once

#include <string>

namespace veilcast::playback {

// How the player failed, as far as the codec notice cares.
enum class PlayerErrorKind { FormatNotSupported, DecodeError, FileNotFound, Other };

// Whether the codec notice, with its conversion advice, answers this failure: a missing file or
// a folder is no question of codecs.
bool showsCodecNotice(PlayerErrorKind kind);

// The codec notice's texts. The studio decodes with its own FFmpeg build, so they name that
// decoder and the codec that failed rather than a web browser.
inline constexpr const char *kCodecNoticeHeading = "Codec Notice";
inline constexpr const char *kTranscodeCaption = "Fast Transcode Command (Lossless Audio Copy):";
inline constexpr const char *kTranscodeCommand
    = "ffmpeg -i \"input.mp4\" -c:v libx264 -crf 20 -c:a copy \"transcoded_h264.mp4\"";
inline constexpr const char *kCopyCommandLabel = "Copy FFmpeg Command";
inline constexpr const char *kCopiedLabel = "Copied to Clipboard!";
inline constexpr const char *kDismissLabel = "Dismiss & Continue Editing";
inline constexpr const char *kFileNotFoundText = "File not found";
inline constexpr const char *kDismissAccessibleName = "Dismiss error";

// codec: the decoder's name for the stream's codec ("hevc", "av1", ...), empty when unknown.
std::string playerErrorText(PlayerErrorKind kind, const std::string &codec);

} // namespace veilcast::playback
