#pragma once

// The lexical layer shared by the subtitle readers and the profanity scanner: block splitting at
// blank lines and the timing line, with the white space of ui/model/text.h (the byte-order mark
// included). Written as single passes over string views, since the readers meet files of tens of
// megabytes.

#include <optional>
#include <string_view>
#include <vector>

namespace veilcast::subtitles {

// How line breaks are recognised: the readers treat CR LF, lone CR and LF alike; the scanner only
// breaks at LF and leaves a CR to the trimming of each line.
enum class LineBreaks { CrAndLf, LfOnly };

// Splits text into blocks separated by one or more blank (white-space-only) lines. Each block comes
// as its trimmed, non-empty lines with its number in text order, counting every block.
class BlockReader
{
public:
    BlockReader(std::string_view text, LineBreaks breaks);

    // Fills `lines` with the next block's lines; false at the end of the text.
    bool next(std::vector<std::string_view> &lines);
    int blockNumber() const { return m_number; }

private:
    std::string_view nextLine();

    std::string_view m_text;
    std::size_t m_pos = 0;
    LineBreaks m_breaks;
    int m_number = -1;
};

// The two times of a timing line, "HH:MM:SS,mmm --> HH:MM:SS,mmm" ("," or "."), found anywhere in
// the line. Hours take two or more digits, so a one-digit hour never matches.
struct TimingLine
{
    double startMs = 0;
    double endMs = 0;
};

// WebVTT also writes times without hours, "MM:SS.mmm", as most of its files do.
enum class TimeCodes { Srt, WebVtt };

std::optional<TimingLine> findTimingLine(std::string_view line, TimeCodes codes = TimeCodes::Srt);

} // namespace veilcast::subtitles
