/*
 * Byte-level UTF-8 text rules. White space is found by matching exact byte sequences, forward from
 * a position or backward from an end, and trimming is built on both directions. Case mapping comes
 * in two forms: ASCII only, or Unicode through Qt. Qt is also used for lossy decoding, through a
 * decoder that keeps a leading U+FEFF as a character. Validation walks each sequence once and
 * checks its length, continuation bytes and decoded range.
 */
#include "ui/model/text.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace veilcast::text {

namespace {

unsigned char byteAt(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

bool isAsciiWhiteSpace(unsigned char c)
{
    // The range TAB to CR covers TAB, LF, VT, FF and CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// QString::fromUtf8 drops a leading U+FEFF; here it is a character like any other, so that case
// mapping and repair never lose it.
QString toQString(std::string_view text)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t at)
{
    // A position at or past the end gives 0, which is what ends the forward loop in
    // trimWhiteSpace.
    if (at >= text.size())
        return 0;
    const std::size_t left = text.size() - at;
    const unsigned char c = byteAt(text, at);
    if (c < 0x80)
        return isAsciiWhiteSpace(c) ? 1 : 0;
    // C2 85 is U+0085 (NEL) and C2 A0 is U+00A0 (no-break space).
    if (c == 0xC2 && left >= 2) {
        const unsigned char b = byteAt(text, at + 1);
        return b == 0x85 || b == 0xA0 ? 2 : 0;
    }
    // A three-byte form cut short by the end of the text is not white space.
    if (left < 3)
        return 0;
    const unsigned char b = byteAt(text, at + 1);
    const unsigned char d = byteAt(text, at + 2);
    switch (c) {
    case 0xE1: // U+1680 ogham space mark
        return b == 0x9A && d == 0x80 ? 3 : 0;
    case 0xE2: // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
        // Trailing bytes 80..8A give U+2000..U+200A, A8 and A9 give U+2028 and U+2029, and AF
        // gives U+202F. The pair 81 9F gives U+205F.
        if (b == 0x80)
            return (d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF ? 3 : 0;
        return b == 0x81 && d == 0x9F ? 3 : 0;
    case 0xE3: // U+3000 ideographic space
        return b == 0x80 && d == 0x80 ? 3 : 0;
    case 0xEF: // U+FEFF byte-order mark
        return b == 0xBB && d == 0xBF ? 3 : 0;
    default:
        return 0;
    }
}

std::size_t whiteSpaceLengthBefore(std::string_view text, std::size_t end)
{
    end = std::min(end, text.size());
    if (end == 0)
        return 0;
    const unsigned char last = byteAt(text, end - 1);
    // An ASCII byte can only end a one-byte character.
    if (last < 0x80)
        return isAsciiWhiteSpace(last) ? 1 : 0;
    // A two-byte form starts with 0xC2, which can never be the middle byte of a three-byte form.
    if (end >= 2 && byteAt(text, end - 2) == 0xC2)
        return whiteSpaceLengthAt(text, end - 2) == 2 ? 2 : 0;
    // The check is redone from three bytes back. If the text ends in E3 80 80 (U+3000), this
    // returns 3. The tail of any other character gives 0.
    if (end >= 3)
        return whiteSpaceLengthAt(text, end - 3) == 3 ? 3 : 0;
    return 0;
}

std::string_view trimWhiteSpace(std::string_view text)
{
    std::size_t begin = 0;
    while (const std::size_t length = whiteSpaceLengthAt(text, begin))
        begin += length;
    std::size_t end = text.size();
    // Stopping at begin keeps the backward scan from crossing the leading trim. Text that is all
    // white space gives an empty view.
    while (end > begin) {
        const std::size_t length = whiteSpaceLengthBefore(text, end);
        if (length == 0)
            break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    // At most one mark is removed.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return asciiLower(c); });
    return lower;
}

std::string asciiUpper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return asciiUpper(c); });
    return upper;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Comparing through four iterators makes strings of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
           && equalsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string unicodeLower(std::string_view text)
{
    return toQString(text).toLower().toStdString();
}

std::string unicodeUpper(std::string_view text)
{
    return toQString(text).toUpper().toStdString();
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = byteAt(bytes, i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        char32_t min;
        char32_t code;
        // A continuation byte (80..BF) or a byte F8 or above as a lead byte fails here.
        if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // Fails when a sequence is cut short by the end of the input.
        if (n - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = byteAt(bytes, i + k);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, surrogates and values above U+10FFFF. For example, C0 80 decodes
        // to 0, which is below the minimum 0x80, and F4 90 80 80 decodes to 0x110000, which is too
        // high.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string lossyUtf8(std::string_view bytes)
{
    // Valid input is copied unchanged, so no conversion through Qt is paid.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return toQString(bytes).toStdString();
}

} // namespace veilcast::text
