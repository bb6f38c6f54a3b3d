#pragma once

#include <string>
#include <string_view>

namespace veilcast::host {

// Trims Unicode white space as well as ASCII, since arguments may come from copied text.
std::string_view trim(std::string_view text);
std::string asciiLower(std::string_view text);
bool isValidUtf8(std::string_view bytes);
// Invalid sequences become U+FFFD, as paths that are not valid Unicode are shown.
std::string lossyUtf8(std::string_view bytes);

} // namespace veilcast::host
