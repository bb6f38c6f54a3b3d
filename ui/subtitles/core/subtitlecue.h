#pragma once

#include <string>
#include <vector>

namespace veilcast::subtitles {

// One timed subtitle line. Times are milliseconds from the start of the media; they are whole
// numbers except after a shift by a fractional offset, which the writers drop.
struct SubtitleCue
{
    std::string id;
    double startMs = 0;
    double endMs = 0;
    // Display lines joined by single line feeds.
    std::string text;

    bool operator==(const SubtitleCue &) const = default;
};

using SubtitleList = std::vector<SubtitleCue>;

} // namespace veilcast::subtitles
