/*
 * Finds subtitle blocks and their timing lines in plain text. BlockReader trims the text, splits
 * it at LF (and, in CrAndLf mode, at CR or CR LF) and hands out runs of trimmed non-empty lines
 * separated by blank ones, numbering each. findTimingLine tries each "-->" for a time code ending
 * just before it and one starting just after, checking digits at fixed offsets; the short
 * MM:SS.mmm form is tried only for WebVTT.
 */
#include "ui/subtitles/core/textblocks.h"

#include "ui/model/text.h"

#include <cstring>

namespace veilcast::subtitles {

using text::trimWhiteSpace;
using text::whiteSpaceLengthAt;
using text::whiteSpaceLengthBefore;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

double digitsValue(std::string_view text, std::size_t from, std::size_t to)
{
    // Callers check the range with allDigits first, so every byte here is a digit.
    double value = 0;
    for (std::size_t i = from; i < to; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

bool allDigits(std::string_view text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

bool isFractionMark(char c)
{
    return c == ',' || c == '.';
}

double timeValue(double hours, double minutes, double seconds, double millis)
{
    // Example: 1, 2, 3 and 456 give 3,723,456 ms.
    return hours * 3600000 + minutes * 60000 + seconds * 1000 + millis;
}

// "MM:SS.mmm" ending exactly at `end`, not the tail of a longer time code.
std::optional<double> shortTimeEndingAt(std::string_view line, std::size_t end)
{
    // Nine characters is the length of "MM:SS.mmm"; the offsets step back three at a time from
    // `end`.
    if (end < 9)
        return std::nullopt;
    const std::size_t millis = end - 3, seconds = millis - 3, minutes = seconds - 3;
    if (!allDigits(line, millis, end) || !isFractionMark(line[millis - 1])
        || !allDigits(line, seconds, seconds + 2) || line[seconds - 1] != ':'
        || !allDigits(line, minutes, minutes + 2))
        return std::nullopt;
    // A digit or ':' before the minutes means a longer code, as in "01:02:03.456", whose tail
    // "02:03.456" must not be read as a short time.
    if (minutes > 0 && (isDigit(line[minutes - 1]) || line[minutes - 1] == ':'))
        return std::nullopt;
    return timeValue(0, digitsValue(line, minutes, minutes + 2), digitsValue(line, seconds, seconds + 2),
                     digitsValue(line, millis, end));
}

// "MM:SS.mmm" starting exactly at `start`.
std::optional<double> shortTimeStartingAt(std::string_view line, std::size_t start)
{
    // Requires start to be at most line.size(); only the nine characters are checked, whatever
    // follows.
    if (line.size() - start < 9)
        return std::nullopt;
    const std::size_t seconds = start + 3, millis = seconds + 3;
    if (!allDigits(line, start, start + 2) || line[start + 2] != ':' || !allDigits(line, seconds, seconds + 2)
        || !isFractionMark(line[seconds + 2]) || !allDigits(line, millis, millis + 3))
        return std::nullopt;
    return timeValue(0, digitsValue(line, start, start + 2), digitsValue(line, seconds, seconds + 2),
                     digitsValue(line, millis, millis + 3));
}

// The time code that ends exactly at `end`: two or more hour digits, then ":MM:SS" and ",mmm".
std::optional<double> timeEndingAt(std::string_view line, std::size_t end)
{
    // Twelve characters is the shortest full code, "HH:MM:SS,mmm"; comma and dot both count before
    // the milliseconds.
    if (end < 12)
        return std::nullopt;
    const std::size_t millis = end - 3;
    if (!allDigits(line, millis, end) || !isFractionMark(line[millis - 1]))
        return std::nullopt;
    const std::size_t seconds = millis - 3;
    if (!allDigits(line, seconds, seconds + 2) || line[seconds - 1] != ':')
        return std::nullopt;
    const std::size_t minutes = seconds - 3;
    if (!allDigits(line, minutes, minutes + 2) || line[minutes - 1] != ':')
        return std::nullopt;
    const std::size_t hoursEnd = minutes - 1;
    std::size_t hours = hoursEnd;
    // Hours take any number of digits, at least two: "100:00:01,000" gives 360,001,000 ms, while
    // "1:00:01,000" is rejected.
    while (hours > 0 && isDigit(line[hours - 1]))
        --hours;
    if (hoursEnd - hours < 2)
        return std::nullopt;
    return timeValue(digitsValue(line, hours, hoursEnd), digitsValue(line, minutes, minutes + 2),
                     digitsValue(line, seconds, seconds + 2), digitsValue(line, millis, end));
}

// The time code that starts exactly at `start`; anything may follow it.
std::optional<double> timeStartingAt(std::string_view line, std::size_t start)
{
    std::size_t at = start;
    while (at < line.size() && isDigit(line[at]))
        ++at;
    const std::size_t hoursEnd = at;
    // Ten characters, ":MM:SS,mmm", must follow the hour digits; cue settings after them are
    // ignored.
    if (hoursEnd - start < 2 || line.size() - hoursEnd < 10)
        return std::nullopt;
    const std::size_t minutes = hoursEnd + 1;
    const std::size_t seconds = minutes + 3;
    const std::size_t millis = seconds + 3;
    if (line[hoursEnd] != ':' || !allDigits(line, minutes, minutes + 2) || line[minutes + 2] != ':'
        || !allDigits(line, seconds, seconds + 2) || !isFractionMark(line[seconds + 2])
        || !allDigits(line, millis, millis + 3))
        return std::nullopt;
    return timeValue(digitsValue(line, start, hoursEnd), digitsValue(line, minutes, minutes + 2),
                     digitsValue(line, seconds, seconds + 2), digitsValue(line, millis, millis + 3));
}

} // namespace

BlockReader::BlockReader(std::string_view text, LineBreaks breaks)
    : m_text(trimWhiteSpace(text))
    , m_breaks(breaks)
{}

std::string_view BlockReader::nextLine()
{
    const char *const begin = m_text.data() + m_pos;
    const std::size_t left = m_text.size() - m_pos;
    // memchr is vectorised; a CR is looked for only within the line a line feed ends.
    const void *lf = std::memchr(begin, '\n', left);
    const char *stop = lf ? static_cast<const char *>(lf) : begin + left;
    const char *next = lf ? stop + 1 : stop;
    if (m_breaks == LineBreaks::CrAndLf) {
        // The CR search stays within the line before the LF. Example: "a\rb\r\nc" gives "a", "b",
        // then "c".
        if (const void *cr = std::memchr(begin, '\r', static_cast<std::size_t>(stop - begin))) {
            // A lone CR breaks the line; CR LF is one break.
            next = static_cast<const char *>(cr) + 1 == stop && lf ? stop + 1
                                                                   : static_cast<const char *>(cr) + 1;
            stop = static_cast<const char *>(cr);
        }
    }
    m_pos = static_cast<std::size_t>(next - m_text.data());
    return std::string_view(begin, static_cast<std::size_t>(stop - begin));
}

bool BlockReader::next(std::vector<std::string_view> &lines)
{
    lines.clear();
    while (m_pos < m_text.size()) {
        const std::string_view line = trimWhiteSpace(nextLine());
        // Blank lines before a block are skipped and the first blank line after one ends it, as
        // does the text's end.
        if (line.empty()) {
            if (!lines.empty())
                break;
            continue;
        }
        lines.push_back(line);
    }
    if (lines.empty())
        return false;
    // Counted per block returned, so the first block is number 1.
    ++m_number;
    return true;
}

std::optional<TimingLine> findTimingLine(std::string_view line, TimeCodes codes)
{
    const bool shortForm = codes == TimeCodes::WebVtt;
    // Each "-->" is tried in turn, so a stray arrow does not hide a later real timing.
    for (std::size_t arrow = line.find("-->"); arrow != std::string_view::npos;
         arrow = line.find("-->", arrow + 1)) {
        std::size_t before = arrow;
        // Any white space may sit between a code and the arrow; the start code must end exactly
        // where it stops.
        while (std::size_t length = whiteSpaceLengthBefore(line, before))
            before -= length;
        auto start = timeEndingAt(line, before);
        if (!start && shortForm)
            start = shortTimeEndingAt(line, before);
        if (!start)
            continue;
        std::size_t after = arrow + 3;
        while (after < line.size()) {
            const std::size_t length = whiteSpaceLengthAt(line, after);
            if (length == 0)
                break;
            after += length;
        }
        // Example: "00:00:01,000 --> 00:00:02,500 align:start" gives 1000 and 2500; the long form
        // is tried first.
        auto end = timeStartingAt(line, after);
        if (!end && shortForm)
            end = shortTimeStartingAt(line, after);
        if (end)
            return TimingLine{*start, *end};
    }
    return std::nullopt;
}

} // namespace veilcast::subtitles
