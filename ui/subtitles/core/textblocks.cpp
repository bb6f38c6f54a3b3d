#include "ui/subtitles/core/textblocks.h"

#include <cstring>

namespace veilcast::subtitles {

namespace {

unsigned char byteAt(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

bool isAsciiWhiteSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

double digitsValue(std::string_view text, std::size_t from, std::size_t to)
{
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
    return hours * 3600000 + minutes * 60000 + seconds * 1000 + millis;
}

// The time code that ends exactly at `end`: two or more hour digits, then ":MM:SS" and ",mmm".
std::optional<double> timeEndingAt(std::string_view line, std::size_t end)
{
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

std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t at)
{
    const std::size_t left = text.size() - at;
    const unsigned char c = byteAt(text, at);
    if (c < 0x80)
        return isAsciiWhiteSpace(c) ? 1 : 0;
    if (c == 0xC2 && left >= 2) {
        const unsigned char b = byteAt(text, at + 1);
        return b == 0x85 || b == 0xA0 ? 2 : 0;
    }
    if (left < 3)
        return 0;
    const unsigned char b = byteAt(text, at + 1);
    const unsigned char d = byteAt(text, at + 2);
    switch (c) {
    case 0xE1: // U+1680 ogham space mark
        return b == 0x9A && d == 0x80 ? 3 : 0;
    case 0xE2: // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
        if (b == 0x80)
            return (d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF ? 3 : 0;
        return b == 0x81 && d == 0x9F ? 3 : 0;
    case 0xE3: // U+3000 ideographic space
        return b == 0x80 && d == 0x80 ? 3 : 0;
    case 0xEF: // U+FEFF byte-order mark
        return b == 0xBB && d == 0xBF ? 3 : 0;
    default:
        return 0;
    }
}

std::size_t whiteSpaceLengthBefore(std::string_view text, std::size_t end)
{
    if (end == 0)
        return 0;
    const unsigned char last = byteAt(text, end - 1);
    if (last < 0x80)
        return isAsciiWhiteSpace(last) ? 1 : 0;
    // A two-byte form starts with 0xC2, which can never be the middle byte of a three-byte form.
    if (end >= 2 && byteAt(text, end - 2) == 0xC2)
        return whiteSpaceLengthAt(text, end - 2);
    if (end >= 3)
        return whiteSpaceLengthAt(text, end - 3);
    return 0;
}

std::string_view trimWhiteSpace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = whiteSpaceLengthAt(text, begin);
        if (length == 0)
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = whiteSpaceLengthBefore(text, end);
        if (length == 0)
            break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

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
        if (line.empty()) {
            if (!lines.empty())
                break;
            continue;
        }
        lines.push_back(line);
    }
    if (lines.empty())
        return false;
    ++m_number;
    return true;
}

std::optional<TimingLine> findTimingLine(std::string_view line)
{
    for (std::size_t arrow = line.find("-->"); arrow != std::string_view::npos;
         arrow = line.find("-->", arrow + 1)) {
        std::size_t before = arrow;
        while (std::size_t length = whiteSpaceLengthBefore(line, before))
            before -= length;
        const auto start = timeEndingAt(line, before);
        if (!start)
            continue;
        std::size_t after = arrow + 3;
        while (after < line.size()) {
            const std::size_t length = whiteSpaceLengthAt(line, after);
            if (length == 0)
                break;
            after += length;
        }
        if (const auto end = timeStartingAt(line, after))
            return TimingLine{*start, *end};
    }
    return std::nullopt;
}

} // namespace veilcast::subtitles
