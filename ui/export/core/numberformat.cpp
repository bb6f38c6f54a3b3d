#include "ui/export/core/numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace veilcast::exporters {

namespace {

// A non-negative decimal as its integer digits and fraction digits.
struct DecimalDigits
{
    bool negative = false;
    std::string whole;
    std::string fraction;
};

DecimalDigits digitsOf(double value)
{
    DecimalDigits digits;
    if (!std::isfinite(value)) {
        digits.whole = "0";
        return digits;
    }
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (!text.empty() && text.front() == '-') {
        digits.negative = true;
        text.erase(0, 1);
    }
    auto point = text.find('.');
    digits.whole = text.substr(0, point);
    if (point != std::string::npos)
        digits.fraction = text.substr(point + 1);
    return digits;
}

// Moves the decimal point `places` digits to the left: an exact division by a power of ten.
void shiftLeft(DecimalDigits &digits, int places)
{
    if (static_cast<int>(digits.whole.size()) <= places)
        digits.whole.insert(0, static_cast<size_t>(places + 1) - digits.whole.size(), '0');
    const size_t split = digits.whole.size() - static_cast<size_t>(places);
    digits.fraction = digits.whole.substr(split) + digits.fraction;
    digits.whole.erase(split);
}

// Adds one unit in the last place of a digit string; returns false when it overflows ("99" -> "00").
bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

std::string roundDigits(DecimalDigits digits, int decimals)
{
    const size_t keep = static_cast<size_t>(decimals);
    if (digits.fraction.size() < keep)
        digits.fraction.append(keep - digits.fraction.size(), '0');
    bool roundAway = false;
    if (digits.fraction.size() > keep) {
        const char first = digits.fraction[keep];
        const bool restNonZero = digits.fraction.find_first_not_of('0', keep + 1) != std::string::npos;
        // Halves go upward: away from zero for positive values, toward zero for negative ones.
        roundAway = digits.negative ? (first > '5' || (first == '5' && restNonZero)) : first >= '5';
        digits.fraction.resize(keep);
    }
    std::string all = digits.whole + digits.fraction;
    if (roundAway && !incrementDigits(all))
        all.insert(0, "1");
    std::string whole = all.substr(0, all.size() - keep);
    std::string fraction = all.substr(all.size() - keep);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    if (whole.empty())
        whole = "0";
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (digits.negative && !zero) ? "-" + whole : whole;
    if (keep > 0)
        text += "." + fraction;
    return text;
}

// Moves the decimal point `places` digits to the right: an exact multiplication by a power of ten.
void shiftRight(DecimalDigits &digits, int places)
{
    const size_t count = static_cast<size_t>(places);
    if (digits.fraction.size() < count)
        digits.fraction.append(count - digits.fraction.size(), '0');
    digits.whole += digits.fraction.substr(0, count);
    digits.fraction.erase(0, count);
}

} // namespace

std::string fixedDecimals(double value, int decimals)
{
    return roundDigits(digitsOf(value), decimals);
}

std::string secondsFixed(double milliseconds, int decimals)
{
    DecimalDigits digits = digitsOf(milliseconds);
    shiftLeft(digits, 3);
    return roundDigits(std::move(digits), decimals);
}

std::string shortestNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    if (value == 0)
        return "0";
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

long long roundHalfUp(double value)
{
    if (!std::isfinite(value))
        return 0;
    // strtoll saturates instead of throwing for values beyond the integer range.
    return std::strtoll(fixedDecimals(value, 0).c_str(), nullptr, 10);
}

long long wholePercent(double ratio)
{
    if (!std::isfinite(ratio))
        return 0;
    DecimalDigits digits = digitsOf(ratio);
    shiftRight(digits, 2);
    return std::strtoll(roundDigits(std::move(digits), 0).c_str(), nullptr, 10);
}

} // namespace veilcast::exporters
