#pragma once

// The one list of media file extensions: the launch scan, the host's media description and the
// subtitle matcher each ask it for their own use, so an extension is added in one place.

#include <array>
#include <string_view>
#include <vector>

namespace veilcast::subtitles {

// What the studio does with a file of an extension. The uses overlap on purpose: an ogg file can be
// opened but never counts as another film in a folder, while wmv and flv files count as other films
// though the studio never opens them.
enum class MediaUse {
    OpenableVideo,  // a video the studio opens: a launch argument or link, the film of a folder
    CompanionVideo, // tried, in list order, for the film beside a "<name>.censor.json"
    OtherVideo,     // the matcher counts it as another film's video in the same folder
    Subtitle,       // a subtitle file: attached by the host, scored by the matcher
};

struct MediaExtension
{
    std::string_view name; // lower case, without the "."
    bool openableVideo = false;
    bool companionVideo = false;
    bool otherVideo = false;
    bool subtitle = false;

    bool has(MediaUse use) const;
};

// clang-format off
inline constexpr std::array kMediaExtensions{
    //             name    openable companion other  subtitle
    MediaExtension{"mp4",  true,    true,     true,  false},
    MediaExtension{"mkv",  true,    true,     true,  false},
    MediaExtension{"webm", true,    true,     true,  false},
    MediaExtension{"mov",  true,    true,     true,  false},
    MediaExtension{"avi",  true,    true,     true,  false},
    MediaExtension{"m4v",  true,    true,     true,  false},
    MediaExtension{"ogg",  true,    false,    false, false},
    MediaExtension{"wmv",  false,   false,    true,  false},
    MediaExtension{"flv",  false,   false,    true,  false},
    MediaExtension{"srt",  false,   false,    false, true},
    MediaExtension{"vtt",  false,   false,    false, true},
};
// clang-format on

// The extensions of a use, in list order.
std::vector<std::string_view> mediaExtensions(MediaUse use);

// Whether a name or path ends in "." and an extension of that use, letter case of A-Z ignored.
// Extensions are ASCII, so no Unicode case folding can make another name match.
bool hasMediaExtension(std::string_view nameOrPath, MediaUse use);

// Whether FFmpeg would open a name through a protocol rather than as a file: it reads "scheme:"
// and "scheme,options:" at the start as one when the scheme is made of letters, digits and "+-."
// ("http:", "tcp:", "concat:", "file:", "subfile,,start,...:"). One letter before ":" is a Windows
// drive, a path.
bool namesMediaProtocol(std::string_view name);

} // namespace veilcast::subtitles
