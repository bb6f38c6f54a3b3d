/*
 * Prepares document text for the generated Lua, XML, HTML and line-based files; each function
 * returns a new string. flattenLineBreaks is the first step of luaCommentText and printableLine,
 * and escapeMarkup does the work for both xmlText and htmlText. forEachCharacter takes each
 * character's length from its lead byte alone, so it is only given text that has passed through
 * text::lossyUtf8 first.
 */
#include "ui/export/core/textsafety.h"

#include "ui/model/text.h"

namespace veilcast::exporters {

std::string flattenLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR LF counts as a single break, so "a\r\nb" becomes "a b" and not "a  b".
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.push_back(' ');
        } else if (c == '\n') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string luaStringBody(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // The remaining C0 controls and DEL become decimal escapes; a tab, byte 9, is written
            // as \009.
            if (byte < 0x20 || byte == 0x7f) {
                // Three digits always, so a following digit is never read as part of the escape.
                char escape[5];
                escape[0] = '\\';
                escape[1] = static_cast<char>('0' + byte / 100);
                escape[2] = static_cast<char>('0' + byte / 10 % 10);
                escape[3] = static_cast<char>('0' + byte % 10);
                escape[4] = '\0';
                out += escape;
            } else {
                out.push_back(c);
            }
        }
    }
    return out;
}

std::string luaCommentText(std::string_view text)
{
    const std::string flat = flattenLineBreaks(text);
    std::string out;
    out.reserve(flat.size());
    for (const char c : flat) {
        // "]]" would close a block comment; "[[" inside one is an error in Lua 5.1.
        if ((c == ']' || c == '[') && !out.empty() && out.back() == c)
            out.push_back(' ');
        // Each bracket is compared with the last character written, blanks included, so "x]]]"
        // becomes "x] ] ]".
        out.push_back(c);
    }
    return out;
}

namespace {

// U+FFFD, the replacement character, encoded as UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Calls `keep(codePointBytes, codePoint)` for each character of valid UTF-8 text.
template<typename Visit> void forEachCharacter(std::string_view utf8, Visit visit)
{
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Lead byte below 0x80 gives one byte, below 0xE0 two, below 0xF0 three, and anything else
        // four. substr clips a sequence that is cut short at the end of the text.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view bytes = utf8.substr(i, length);
        // The mask keeps the payload bits of the lead byte; for a two-byte character it is 0xFF >>
        // 3 = 0x1F, which keeps five bits.
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < bytes.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
        visit(bytes, code);
        i += length;
    }
}

bool isControl(char32_t c)
{
    // C0 controls, DEL and the C1 range 0x80 to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Escapes markup; `xml` also replaces what XML 1.0 cannot carry. HTML labels take the bytes as
// they are, so only the three ASCII characters are looked at there.
std::string escapeMarkup(std::string_view text, bool xml)
{
    // Only the XML path repairs UTF-8 first. The HTML path walks single bytes, and bytes of
    // multi-byte characters are 0x80 or above, so they are copied unchanged.
    const std::string source = xml ? text::lossyUtf8(text) : std::string(text);
    std::string out;
    out.reserve(source.size());
    auto add = [&](std::string_view bytes, char32_t c) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (xml && ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF))
            out += kReplacement;
        else
            out += bytes;
    };
    if (xml) {
        forEachCharacter(source, add);
    } else {
        for (size_t i = 0; i < source.size(); ++i)
            add(std::string_view(source).substr(i, 1), static_cast<unsigned char>(source[i]));
    }
    return out;
}

} // namespace

std::string printableLine(std::string_view text)
{
    // Repair comes before flattening and the character walk, so the decoder sees valid UTF-8. A
    // tab becomes a blank, whereas the other controls become U+FFFD.
    const std::string flat = flattenLineBreaks(text::lossyUtf8(text));
    std::string out;
    out.reserve(flat.size());
    forEachCharacter(flat, [&](std::string_view bytes, char32_t c) {
        if (c == '\t')
            out.push_back(' ');
        else if (isControl(c))
            out += kReplacement;
        else
            out += bytes;
    });
    return out;
}

std::string xmlText(std::string_view text)
{
    return escapeMarkup(text, true);
}

std::string htmlText(std::string_view text)
{
    return escapeMarkup(text, false);
}

} // namespace veilcast::exporters
