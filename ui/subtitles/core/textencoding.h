#pragma once

#include "ui/model/result.h"

#include <optional>
#include <string>
#include <string_view>

// Subtitle files come in whatever encoding their maker's system used: the text is turned into
// UTF-8 before it is read, so accents, Cyrillic or Japanese show as written.
namespace veilcast::subtitles {

struct DecodedText
{
    std::string utf8;
    std::string encoding; // as found or given: "UTF-8", "UTF-16LE", "WINDOWS-1251", "SHIFT_JIS"…
};

// A byte-order mark first, then strict UTF-8, then the detector's guess; `encoding` reads the
// bytes in that encoding instead (the user's choice when the guess was wrong). Fails, naming the
// file, on bytes that are no text (a NUL outside UTF-16) or that no encoding reads.
Result<DecodedText> decodeSubtitleText(std::string_view bytes, std::string_view fileName,
                                       const std::optional<std::string> &encoding = std::nullopt);

bool isStrictUtf8(std::string_view bytes);

// The bytes read in `encoding` (any name the system's converter knows), as UTF-8.
std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string &encoding);

} // namespace veilcast::subtitles
