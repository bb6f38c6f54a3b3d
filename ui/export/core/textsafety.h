#pragma once

#include <string>
#include <string_view>

namespace veilcast::exporters {

// Guards for putting document text (titles, labels, categories) into generated files, so that no
// text can end a string, a comment or a line early. Ordinary text passes through unchanged.

// Every line break (CR LF, CR or LF) becomes one blank.
// (See printableLine for text that must also be free of control characters.)
std::string flattenLineBreaks(std::string_view text);

// The body of a double-quoted Lua string: backslash, quote and control characters are escaped.
std::string luaStringBody(std::string_view text);

// Text for a Lua comment: on one line, and never holding "]]" (which would close a block comment)
// or "[[" (which Lua 5.1 rejects inside one).
std::string luaCommentText(std::string_view text);

// One line of printable text, for the line-based formats (EDL, ASS) and for a terminal: line
// breaks become a blank; bytes that are not UTF-8, and every control character (NUL, ESC, the C1
// controls a terminal reads as escapes) become U+FFFD.
std::string printableLine(std::string_view text);

// Element content in XML 1.0: "&", "<" and ">" as entities; bytes that are not UTF-8 and the
// characters XML cannot hold (controls other than tab and line breaks, U+FFFE, U+FFFF) become
// U+FFFD.
std::string xmlText(std::string_view text);

// The HTML label markup VLC's dialogs render: "&", "<" and ">" as entities.
std::string htmlText(std::string_view text);

} // namespace veilcast::exporters
