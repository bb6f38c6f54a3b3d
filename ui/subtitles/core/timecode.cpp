/*
 * Formats milliseconds as SRT or WebVTT time codes and reads such codes back. Both formatters go
 * through appendTimeCode, which clamps the value, splits it into hours, minutes, seconds and
 * milliseconds and zero-pads each field. parseSubtitleTime splits a code into four numeric fields
 * and sums them.
 */
#include "ui/subtitles/core/timecode.h"

#include "ui/model/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace veilcast::subtitles {

namespace {

// Far beyond any media length, and still exact in a double.
constexpr double kLargestTime = 9007199254740991.0;

void appendPadded(std::string &out, std::int64_t value, int width)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // Pads only up to the width, so 5 at width 2 becomes "05" and 123 stays "123".
    for (auto length = result.ptr - digits; length < width; ++length)
        out.push_back('0');
    out.append(digits, result.ptr);
}

// parseInt's reading of a field: its leading decimal digits, 0 when it starts with none.
double leadingDigits(std::string_view field)
{
    double value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void appendTimeCode(std::string &out, double ms, char separator)
{
    // NaN and negatives both land on 0.
    const double clamped = ms > 0 ? std::floor(std::fmin(ms, kLargestTime)) : 0;
    const auto value = static_cast<std::int64_t>(clamped);
    appendPadded(out, value / 3600000, 2);
    out.push_back(':');
    appendPadded(out, value % 3600000 / 60000, 2);
    out.push_back(':');
    appendPadded(out, value % 60000 / 1000, 2);
    out.push_back(separator);
    appendPadded(out, value % 1000, 3);
}

std::string formatSrtTime(double ms)
{
    std::string out;
    appendTimeCode(out, ms, ',');
    return out;
}

std::string formatVttTime(double ms)
{
    std::string out;
    appendTimeCode(out, ms, '.');
    return out;
}

double parseSubtitleTime(std::string_view text)
{
    const std::string_view trimmed = text::trimWhiteSpace(text);
    double fields[4] = {};
    int count = 0;
    std::size_t start = 0;
    // Fields past the fourth are ignored, and a field without leading digits reads as 0. So
    // "01:02:03.456" gives 3723456 and "1:x:0,0" gives 3600000.
    while (count < 4) {
        const std::size_t stop = trimmed.find_first_of(":,.", start);
        fields[count++]
            = leadingDigits(trimmed.substr(start, stop == std::string_view::npos ? stop : stop - start));
        if (stop == std::string_view::npos)
            break;
        start = stop + 1;
    }
    if (count < 4)
        return 0;
    return fields[0] * 3600000 + fields[1] * 60000 + fields[2] * 1000 + fields[3];
}

} // namespace veilcast::subtitles
