#pragma once

#include <string>

namespace veilcast::media {

// Why a medium cannot be played. The views turn the kind and the codec into their own text; the
// message is FFmpeg's detail for the diagnostic log.
enum class PlayerErrorKind {
    FormatNotSupported,
    DecodeError,
    FileNotFound, // missing, a folder, or not a regular file: nothing a codec could help with
    Other,
};

struct PlayerError
{
    PlayerErrorKind kind = PlayerErrorKind::Other;
    std::string message;
    std::string codec = {}; // FFmpeg's name of the video stream's codec; empty when the file was unreadable
};

const char *playerErrorKindName(PlayerErrorKind kind);

} // namespace veilcast::media
