#pragma once

#include <string>

namespace veilcast::exporters {

// Decimal forms written into generated files. Rounding works on the decimal digits the value
// reads back as (so 0.125 and 1.005 are exact halves) and sends exact halves upward.
std::string fixedDecimals(double value, int decimals);

// Milliseconds as seconds with a fixed count of decimals (1234 with 3 gives "1.234").
std::string secondsFixed(double milliseconds, int decimals);

// The shortest decimal text that reads back as the same number, without exponent ("20", "12.5", "0.35").
std::string shortestNumber(double value);

// The nearest whole number, exact halves upward.
long long roundHalfUp(double value);

// A ratio as a whole percentage, exact halves upward (0.345 gives 35).
long long wholePercent(double ratio);

} // namespace veilcast::exporters
