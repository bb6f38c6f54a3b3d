#include "ui/export/core/textsafety.h"

namespace veilcast::exporters {

std::string flattenLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
        out.push_back(c);
    }
    return out;
}

namespace {

// Appends the escaped text; `xml` also replaces the characters XML 1.0 cannot carry.
std::string escapeMarkup(std::string_view text, bool xml)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (xml && byte < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD";
            else
                out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::string xmlText(std::string_view text)
{
    return escapeMarkup(text, true);
}

std::string htmlText(std::string_view text)
{
    return escapeMarkup(text, false);
}

} // namespace veilcast::exporters
