#pragma once

#include "ui/model/result.h"
#include "ui/subtitles/core/subtitlecue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veilcast::subtitles {

// A subtitle file's lines and the encoding its text was read in.
struct SubtitleFileText
{
    SubtitleList lines;
    std::string encoding;
};

// Decodes a subtitle file's bytes (its own encoding, or `encoding` when the user chose one) and
// reads the lines by the file's extension. Fails, naming the file, on bytes that are no text; a
// text without lines is not a failure (each caller words that its own way).
Result<SubtitleFileText> readSubtitleBytes(std::string_view bytes, std::string_view fileName,
                                           std::int64_t nowMs,
                                           const std::optional<std::string> &encoding = std::nullopt);

// The encodings offered when a file was read in the wrong one, most common first.
const std::vector<std::string> &rereadEncodings();

} // namespace veilcast::subtitles
