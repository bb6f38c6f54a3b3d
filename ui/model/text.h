#pragma once

// The text rules every layer shares (the host's argument scan, the subtitle readers, the name
// matcher, the exporters and the overlays), so that no two places disagree on what white space,
// letter case or valid UTF-8 is. Single passes over string views: the subtitle readers run them
// over files of tens of megabytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace veilcast::text {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// White space is the Unicode White_Space set (ASCII blanks and controls TAB to CR, NEL, the
// no-break spaces, the typographic spaces, the line and paragraph separators) plus U+FEFF. The
// byte-order mark counts because text joined or pasted from files carries it at the start of a
// line or an argument, where it is invisible and never meant as content.
//
// Byte length of the white-space character that starts at `at` (0 when there is none).
std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t at);
// Byte length of the white-space character that ends just before `end` (0 when there is none).
std::size_t whiteSpaceLengthBefore(std::string_view text, std::size_t end);
std::string_view trimWhiteSpace(std::string_view text);

// Where a file's bytes are read as text, a leading byte-order mark is a signature, not text.
std::string_view withoutByteOrderMark(std::string_view text);

// Letter case of A-Z only, whatever the C locale says: for keys, flags and file extensions.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
// A-Z, a-z, 0-9 and "_": the word characters of a regular expression's \w, which decide where a
// word or a year stands on its own.
constexpr bool isAsciiWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// The value of a hexadecimal digit in either case, or -1.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = asciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
// Equal but for the letter case of A-Z.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);

// Letter case by the Unicode rules, for text shown to people ("ß" upper-cases to "SS", U+0130
// lower-cases to two code points). Invalid UTF-8 comes back with U+FFFD in its place.
std::string unicodeLower(std::string_view text);
std::string unicodeUpper(std::string_view text);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);
// Invalid sequences become U+FFFD, as paths that are not valid Unicode are shown.
std::string lossyUtf8(std::string_view bytes);

} // namespace veilcast::text
