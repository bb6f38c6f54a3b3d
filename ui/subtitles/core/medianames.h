#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilcast::subtitles {

// What a video's file name says about the film.
struct VideoNameInfo
{
    std::string raw;  // the name without directory, letter case kept
    std::string stem; // raw without extension, lower-cased
    std::vector<std::string> titleTokens;
    std::optional<int> year;

    bool operator==(const VideoNameInfo &) const = default;
};

// What a subtitle's file name says about its language and kind.
struct SubtitleNameInfo
{
    std::optional<std::string> language;
    bool isForced = false;
    bool isSdh = false;
    std::string cleanName; // without directory and extension, letter case kept

    bool operator==(const SubtitleNameInfo &) const = default;
};

// How well one subtitle file fits the chosen video (0 to 100), with what its name says.
struct SubtitleScore
{
    int score = 0;
    std::string label; // empty when the score is 0
    std::optional<std::string> language;
    bool isForced = false;
    bool isSdh = false;
};

struct SubtitleMatch
{
    std::size_t item = 0; // position of the file in the list given to matchSubtitles
    std::string filename; // its name or path as given
    int score = 0;
    std::string label;
    std::optional<std::string> language;
    bool isForced = false;
    bool isSdh = false;
};

inline constexpr int kSubtitleMatchThreshold = 75;

// Name pieces: everything after the last "/" or "\", and that without a final ".ext".
std::string_view fileNameOf(std::string_view path);
std::string_view withoutExtension(std::string_view name);
// Lower-cased, split at white space and . _ - ( ) [ ] { }, empty pieces dropped.
std::vector<std::string> nameTokens(std::string_view name);

// The uses of mediaextensions.h that the matcher asks for: the videos a folder opening may choose,
// the files it counts as other videos, and the subtitle files it scores.
bool isChoosableVideoName(std::string_view name);
bool isOtherVideoName(std::string_view name);
bool isSubtitleName(std::string_view name);

VideoNameInfo parseVideoName(std::string_view nameOrPath);
SubtitleNameInfo parseSubtitleName(std::string_view nameOrPath);

SubtitleScore scoreSubtitle(std::string_view subtitleNameOrPath, const VideoNameInfo &video,
                            const std::vector<VideoNameInfo> &otherVideos);

// The language, else "Default Subtitles" for an exact match, else the subtitle's own name; then the
// " [Forced]" and " [SDH]" marks.
std::string subtitleLabel(const SubtitleNameInfo &info, std::string_view videoRaw, bool exact);

// The subtitle files among `files` that belong to `video`, best first: by score, English before
// other languages, then by file name in the user's locale order.
std::vector<SubtitleMatch> matchSubtitles(std::string_view video, const std::vector<std::string> &files,
                                          int threshold = kSubtitleMatchThreshold);

} // namespace veilcast::subtitles
