/*
 * Text helpers over UTF-8 byte strings: trimming of ASCII and listed multi-byte white space at
 * both ends, ASCII-only lower-casing, a strict UTF-8 validator, and a converter that keeps valid
 * input unchanged and otherwise passes it through Qt's decoder. trim walks forward with
 * whiteSpaceAt and backward with whiteSpaceBefore.
 */
#include "src/lib/text.h"

#include <QString>

#include <algorithm>
#include <array>

namespace veilcast::host {

namespace {

// Length in bytes of a Unicode white-space character at the start of `text`, or 0.
size_t whiteSpaceAt(std::string_view text)
{
    if (text.empty())
        return 0;
    unsigned char c = static_cast<unsigned char>(text[0]);
    // Space plus the control range holding tab, line feed, vertical tab, form feed and carriage
    // return.
    if (c == ' ' || (c >= 0x09 && c <= 0x0d))
        return 1;
    static constexpr std::array<std::string_view, 19> kWide{
        "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
        "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
        "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
        "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
    for (auto space : kWide) {
        if (text.starts_with(space))
            return space.size();
    }
    return 0;
}

size_t whiteSpaceBefore(std::string_view text)
{
    // Tries tails of one, two and three bytes and accepts one only when whiteSpaceAt consumes it
    // exactly, so a trailing ASCII space matches at n = 1 and a partial multi-byte sequence never
    // does.
    for (size_t n = 1; n <= 3 && n <= text.size(); ++n) {
        std::string_view tail = text.substr(text.size() - n);
        if (whiteSpaceAt(tail) == n)
            return n;
    }
    return 0;
}

} // namespace

std::string_view trim(std::string_view text)
{
    while (size_t n = whiteSpaceAt(text))
        text.remove_prefix(n);
    while (size_t n = whiteSpaceBefore(text))
        text.remove_suffix(n);
    return text;
}

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        // Only A to Z change; bytes of 0x80 and above are left as they are, so multi-byte UTF-8
        // stays intact.
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
    });
    return lower;
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        unsigned int min;
        unsigned int code;
        if ((c & 0xe0) == 0xc0) {
            length = 2, min = 0x80, code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3, min = 0x800, code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Rejects overlong forms, values past the Unicode range and surrogates: the bytes C0 80
        // build code 0, which is below the two-byte minimum 0x80, and so fail.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

std::string lossyUtf8(std::string_view bytes)
{
    // Valid input is copied unchanged, skipping the round trip through QString.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

} // namespace veilcast::host
