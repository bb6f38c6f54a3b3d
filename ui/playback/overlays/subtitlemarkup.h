#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilcast::playback {

// One item of a subtitle's text as shown: a styled run, or a line break.
struct MarkupItem
{
    bool lineBreak = false;
    std::string text;
    bool italic = false;
    bool bold = false;
    bool underline = false;
    std::optional<std::string> colour; // as written in the markup

    bool operator==(const MarkupItem &) const = default;
};

// Reads the simple markup of SRT and WebVTT lines (i, em, b, strong, u, font color, br) and
// drops ASS override blocks. Closing tags close the innermost open style, whatever they name.
std::vector<MarkupItem> renderSubtitleMarkup(std::string_view text);

} // namespace veilcast::playback
