/*
 * Tests that subtitle bytes in legacy encodings, in UTF-16 with a byte order mark, or in UTF-8
 * become UTF-8 text that parses into both cues. Fixtures are written in UTF-8 and converted with
 * iconv. decodeSubtitleText takes the bytes, a file name used in its error messages and an
 * optional chosen encoding. It returns either the text with the encoding it used or an error.
 */
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/textencoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

using namespace veilcast::subtitles;

namespace {

// The fixture in another encoding, made by the system's converter (what iconv gives).
std::string encoded(const std::string &utf8, const std::string &encoding)
{
    // Converting from UTF-8 is the same converter run the other way.
    iconv_t converter = iconv_open(encoding.c_str(), "UTF-8");
    // iconv_open returns (iconv_t)-1 for an unknown encoding. EXPECT is used because ASSERT cannot
    // appear in a function that returns a value.
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
    // Four output bytes per input byte, plus slack, leave room for every encoding tested.
    std::string buffer(utf8.size() * 4 + 16, '\0');
    // iconv takes a non-const char** but only reads the input.
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *to = buffer.data();
    std::size_t outLeft = buffer.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1)) << encoding;
    iconv_close(converter);
    // outLeft is the unused tail, so this keeps only the converted bytes.
    buffer.resize(buffer.size() - outLeft);
    return buffer;
}

// Builds a two-cue SRT file around the given texts.
std::string srt(const std::string &first, const std::string &second)
{
    return "1\n00:00:01,000 --> 00:00:03,000\n" + first + "\n\n2\n00:00:04,000 --> 00:00:06,000\n" + second
           + "\n";
}

TEST(SubtitleEncoding, LegacyFilesReadAsWritten)
{
    const struct
    {
        const char *encoding;
        std::string text;
    } cases[] = {
        {"WINDOWS-1251", srt("Привет, как дела? Мы уже приехали на место встречи.",
                             "Ничего страшного, подождём ещё немного у входа в здание.")},
        {"KOI8-R", srt("Привет, как дела? Мы уже приехали на место встречи.",
                       "Ничего страшного, подождём ещё немного у входа в здание.")},
        {"WINDOWS-1252", srt("Où est la gare ? Je ne sais pas, désolé, c'est très loin d'ici.",
                             "Ça va très bien, merci. Nous arrivons à l'hôtel à côté du théâtre.")},
        {"SHIFT_JIS", srt("こんにちは、元気ですか？私たちはもう駅に着きました。",
                          "大丈夫です。もう少し待ってください。すぐに行きます。")},
        {"GB18030", srt("你好，你今天怎么样？我们已经到了火车站，请快点过来。",
                        "没关系，我们再等一会儿。他马上就到了，不要担心。")},
    };
    for (const auto &c : cases) {
        // No encoding is named, so the decoder must find it from the bytes alone.
        const auto decoded = decodeSubtitleText(encoded(c.text, c.encoding), "film.srt");
        ASSERT_TRUE(decoded) << c.encoding << ": " << decoded.error();
        EXPECT_EQ(decoded->utf8, c.text) << c.encoding << " read as " << decoded->encoding;
        EXPECT_EQ(parseSrt(decoded->utf8, 1).size(), 2u) << c.encoding;
    }
}

TEST(SubtitleEncoding, MarksUtf8AndChosenEncodings)
{
    const std::string text = srt("Grüße aus Köln", "Schön, dass du da bist");
    // UTF-16 with its mark, either byte order.
    for (const char *order : {"UTF-16LE", "UTF-16BE"}) {
        // The byte order mark is added by hand because iconv writes none when the byte order is
        // explicit.
        const std::string mark = std::string(order) == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
        const auto decoded = decodeSubtitleText(mark + encoded(text, order), "a.srt");
        ASSERT_TRUE(decoded) << order;
        EXPECT_EQ(decoded->utf8, text);
        EXPECT_EQ(decoded->encoding, order);
    }
    const auto plain = decodeSubtitleText(text, "a.srt");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->encoding, "UTF-8");
    // A leading UTF-8 byte order mark is dropped from the text.
    EXPECT_EQ(decodeSubtitleText("\xEF\xBB\xBF" + text, "a.srt")->utf8, text);
    // Re-read in the encoding the user chose: ISO-8859-1 bytes of "Köln" are not UTF-8.
    const auto chosen = decodeSubtitleText(encoded(text, "ISO-8859-1"), "a.srt", "ISO-8859-1");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->utf8, text);
}

TEST(SubtitleEncoding, BinaryAndUnreadableBytesAreRefusedByName)
{
    // The length is given because the bytes contain NULs.
    const auto binary = decodeSubtitleText(std::string("PK\x03\x04\0\0\x14\0", 8), "movie.srt");
    ASSERT_FALSE(binary);
    EXPECT_EQ(binary.error(), "movie.srt is not a text file");
    // The text ends inside a multi-byte sequence, so the forced UTF-8 read fails.
    const auto wrong = decodeSubtitleText("caf\xC3", "cafe.srt", "UTF-8");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "Could not read the text of cafe.srt: its encoding is unknown");
    EXPECT_TRUE(isStrictUtf8("plain \xE2\x82\xAC"));
    EXPECT_FALSE(isStrictUtf8("\xC0\xAF"));     // an over-long slash
    EXPECT_FALSE(isStrictUtf8("\xED\xA0\x80")); // a surrogate
}

} // namespace
