#pragma once

#include <string>
#include <string_view>

namespace veilcast::subtitles {

// "HH:MM:SS,mmm": clamped at 0, fractions dropped, hours widened past two digits when needed.
std::string formatSrtTime(double ms);
// "HH:MM:SS.mmm".
std::string formatVttTime(double ms);

// Appends the time code with the given millisecond separator, for writers that build one large text.
void appendTimeCode(std::string &out, double ms, char separator);

// Fields split at ":", "," and "."; fewer than four fields read as 0. The millisecond field is a
// count, not a fraction: "00:00:01,5" is 1005.
double parseSubtitleTime(std::string_view text);

} // namespace veilcast::subtitles
