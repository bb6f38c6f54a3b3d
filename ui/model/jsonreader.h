#pragma once

#include "ui/model/json.h"
#include "ui/model/result.h"

#include <string_view>

namespace veilcast::model {

// Deeper nesting than any document needs; a file nested deeper is refused while it is read, since
// copying, printing and freeing a value all recurse once per level.
inline constexpr int kMaxJsonDepth = 128;

// Reads JSON text without ever throwing. A failure is a plain reason a user can act on, never the
// JSON library's own text and never a byte of the input:
//   "not valid JSON at line 3, column 14: unexpected end of input"
//   "nested deeper than 128 levels"
//   "the text is UTF-16; save it as UTF-8"
Result<Json> readJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// Whether the bytes look like UTF-16 text: a byte-order mark of either order, or a zero byte beside
// an ASCII character at the start.
bool looksLikeUtf16(std::string_view bytes);

} // namespace veilcast::model
