/*
 * Turns a player failure kind and the decoder's codec name into the codec notice's message, and
 * decides whether the notice appears at all. The codec name is mapped to a display name first. An
 * empty name switches each message to a generic wording.
 */
#include "ui/playback/overlays/playererror.h"

#include "ui/model/text.h"

namespace veilcast::playback {

namespace {

// "hevc" and "h265" share one display name. Any other non-empty name is shown in ASCII upper case,
// e.g. "av1" gives "AV1".
std::string codecName(const std::string &codec)
{
    if (codec.empty())
        return "";
    if (codec == "hevc" || codec == "h265")
        return "H.265 / HEVC";
    if (codec == "h264")
        return "H.264";
    return text::asciiUpper(codec);
}

} // namespace

bool showsCodecNotice(PlayerErrorKind kind)
{
    // Every kind except FileNotFound gets the notice, Other included.
    return kind != PlayerErrorKind::FileNotFound;
}

std::string playerErrorText(PlayerErrorKind kind, const std::string &codec)
{
    const std::string name = codecName(codec);
    switch (kind) {
    case PlayerErrorKind::FormatNotSupported:
        return "Codec Limitation: This file uses " + (name.empty() ? std::string("a codec") : name)
               + " that the studio's built-in FFmpeg decoder cannot decode on this system. Convert it to "
                 "H.264 to "
                 "play and edit it here.";
    case PlayerErrorKind::DecodeError:
        return "Video decode error: The studio's FFmpeg decoder encountered an error decoding this "
               + (name.empty() ? std::string("video") : name + " video") + " stream.";
    case PlayerErrorKind::FileNotFound:
        return kFileNotFoundText;
    case PlayerErrorKind::Other:
        // Other leaves the switch for the generic message below, which also answers any value
        // outside the listed kinds.
        break;
    }
    return "The studio's FFmpeg decoder could not decode or play this video format.";
}

} // namespace veilcast::playback
