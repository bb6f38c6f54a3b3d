/*
 * Tests the text helpers against fixed expectations. White-space detection is checked for every
 * code point against Qt's QChar::isSpace plus U+FEFF. Trimming, removal of one leading byte-order
 * mark, ASCII case and character classes, Unicode case mapping, and UTF-8 validity and lossy
 * repair are checked with tables of cases. Each white-space probe receives its character as UTF-8
 * bytes built by the local utf8 helper.
 */
#include "ui/model/text.h"

#include <QChar>

#include <gtest/gtest.h>

#include <string>

using namespace veilcast::text;

namespace {

// Encodes one code point as UTF-8, choosing 1, 2, 3 or 4 bytes by range. For example, U+00A0 gives
// 0xC0|(0xA0>>6) = 0xC2, then 0x80|(0xA0&0x3F) = 0xA0. It does not reject surrogates or values
// above U+10FFFF, so the caller must keep code points inside the valid range.
std::string utf8(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
}

// Qt's separators are the Unicode White_Space set; the byte-order mark is the one addition.
TEST(TextWhiteSpace, EveryCodePointAgreesWithUnicodePlusTheByteOrderMark)
{
    // Starts at 1, so NUL is not probed, and stops at U+10FFFF, the last code point.
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        // Surrogate code points have no valid UTF-8 form, so they are skipped.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const std::string character = utf8(code);
        const bool space = QChar::isSpace(code) || code == 0xFEFF;
        // A white-space character must be matched over all its bytes, and anything else over none.
        // For example, U+3000 expects 3 and 'x' expects 0.
        const std::size_t expected = space ? character.size() : 0;
        // Framed by letters, so a look past either end of the character would be caught.
        const std::string framed = "a" + character + "b";
        // The At form gets the byte offset where the character starts, just after the 'a'. The
        // Before form gets the offset where it ends. On failure, the code point is printed in hex.
        ASSERT_EQ(whiteSpaceLengthAt(framed, 1), expected) << std::hex << static_cast<unsigned>(code);
        ASSERT_EQ(whiteSpaceLengthBefore(framed, 1 + character.size()), expected)
            << std::hex << static_cast<unsigned>(code);
    }
}

// Each case pairs an input with its expected trimmed form. The name is printed when a case fails.
TEST(TextWhiteSpace, TrimKeepsEverythingButWhiteSpaceAtTheEnds)
{
    const struct
    {
        const char *name;
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"ASCII blanks and controls", " \t\r\n\v\fword \t\r\n\v\f", "word"},
        {"no-break, ideographic and line separator", "\xC2\xA0\xE3\x80\x80word\xE2\x80\xA8", "word"},
        {"byte-order mark at either end", "\xEF\xBB\xBFword\xEF\xBB\xBF", "word"},
        {"inner white space stays", " a \xC2\xA0 b ", "a \xC2\xA0 b"},
        {"zero-width space is no white space", "\xE2\x80\x8Bword\xE2\x80\x8B",
         "\xE2\x80\x8Bword\xE2\x80\x8B"},
        {"word joiner is no white space", "\xE2\x81\xA0word", "\xE2\x81\xA0word"},
        // The last character ends in a byte >= 0x80 that follows a blank: not white space.
        {"accented letter after a blank", "a \xC3\xA9", "a \xC3\xA9"},
        {"three-byte letter after a blank", "a \xE2\x82\xAC", "a \xE2\x82\xAC"},
        {"stray byte after a no-break space", "a\xC2\xA0\x80", "a\xC2\xA0\x80"},
        {"cut-off no-break space", "word\xC2", "word\xC2"},
        {"cut-off ideographic space", "\xE3\x80word", "\xE3\x80word"},
        {"only white space", " \xC2\xA0\xEF\xBB\xBF\t", ""},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trimWhiteSpace(c.text), c.trimmed) << c.name;
}

// Only one byte-order mark at the very start is removed. A second one, one at the end, or a mark
// cut to two bytes all stay.
TEST(TextWhiteSpace, FileTextLosesOneLeadingByteOrderMarkOnly)
{
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBFWEBVTT"), "WEBVTT");
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
    EXPECT_EQ(withoutByteOrderMark("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
}

TEST(TextCase, AsciiCaseLeavesOtherBytesAlone)
{
    // Only the letters A–Z and a–z change. The UTF-8 bytes of É and é pass through untouched.
    EXPECT_EQ(asciiLower("VIDEO.Mp4 \xC3\x89t\xC3\xA9"), "video.mp4 \xC3\x89t\xC3\xA9");
    EXPECT_EQ(asciiUpper("blur: nudity \xC3\xA9"), "BLUR: NUDITY \xC3\xA9");
    // '@', '[', '`' and '{' sit just outside the letter ranges, which checks both boundaries of
    // each range.
    EXPECT_EQ(asciiLower("@[`{"), "@[`{");
    EXPECT_EQ(asciiUpper("@[`{"), "@[`{");

    EXPECT_TRUE(equalsIgnoringAsciiCase("WebVTT", "webvtt"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("webvtt", "webvt"));
    // É and é differ only in non-ASCII bytes, so they do not compare equal here.
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_TRUE(endsWithIgnoringAsciiCase("Film.CENSOR.Json", ".censor.json"));
    // A suffix longer than the text never matches.
    EXPECT_FALSE(endsWithIgnoringAsciiCase("json", ".json"));
}

TEST(TextCase, CharacterClassesCoverTheirAsciiCharactersOnly)
{
    const std::string_view hex = "0123456789abcdef";
    const std::string_view word = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    // Tries all 256 byte values, including those above 0x7F, which become negative chars.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::size_t digit = hex.find(asciiLower(c));
        // The expected value is the index of the lowercased byte in the hex string, or -1. For
        // example, 'F' becomes 'f' at index 15.
        EXPECT_EQ(hexDigitValue(c), digit == std::string_view::npos ? -1 : static_cast<int>(digit)) << byte;
        EXPECT_EQ(isAsciiWordCharacter(c), word.find(c) != std::string_view::npos) << byte;
    }
}

TEST(TextCase, UnicodeCaseFollowsTheUnicodeRules)
{
    // ß uppercases to two letters, so the result can be longer than the input.
    EXPECT_EQ(unicodeUpper("stra\xC3\x9F"
                           "e"),
              "STRASSE");
    EXPECT_EQ(unicodeLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(unicodeLower("\xC4\xB0"), "i\xCC\x87"); // U+0130 becomes two code points
    // The invalid byte 0xFF becomes U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(unicodeUpper("a\xFF"), "A\xEF\xBF\xBD");
    // U+FEFF is text here, also at the start (Qt's plain UTF-8 reading would drop it).
    EXPECT_EQ(unicodeUpper("\xEF\xBB\xBFz"), "\xEF\xBB\xBFZ");
}

// A table of byte strings with their expected validity: overlong forms, surrogates, values above
// U+10FFFF, cut-off sequences and the lead bytes F8 and FF are invalid.
TEST(TextUtf8, ValidityFollowsTheEncodingRules)
{
    const struct
    {
        const char *name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"ASCII", "plain", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"lone continuation byte", "a\x80", false},
        {"cut-off sequence", "\xE2\x82", false},
        {"lead byte F8", "\xF8\x88\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"NUL inside", std::string("a\0b", 3), true},
        {"empty", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;

    // Valid text passes unchanged. The invalid byte 0xFF is replaced by U+FFFD, and a leading
    // byte-order mark is kept.
    EXPECT_EQ(lossyUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(lossyUtf8("a\xFF"
                        "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(lossyUtf8("\xEF\xBB\xBF\xFF"), "\xEF\xBB\xBF\xEF\xBF\xBD");
}

} // namespace
