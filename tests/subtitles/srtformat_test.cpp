/*
 * Tests the subtitle readers and writers: parseSrt and parseVtt turn text plus an id number into a
 * list of cues, and writeSrt and writeVtt turn a list back into text. Most checks reduce cues to
 * start, end and text tuples through lines, so expected tables need no ids; a separate test checks
 * the ids. Each table case is checked in a loop, with its name or text as the failure message. The
 * last tests feed the writers' output back into the readers, so the two sides must agree on
 * format, order and rounding.
 */
#include "ui/subtitles/core/demosubtitles.h"
#include "ui/subtitles/core/srtformat.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace veilcast::subtitles;

namespace {

using Line = std::tuple<double, double, std::string>;

// Drops each cue's id but keeps list order, so comparisons also check the order the reader
// produced.
std::vector<Line> lines(const SubtitleList &cues)
{
    std::vector<Line> out;
    for (const auto &cue : cues)
        out.emplace_back(cue.startMs, cue.endMs, cue.text);
    return out;
}

// One reader case: name labels a failure, and an empty expected list means the text must yield no
// cue at all.
struct ReadCase
{
    const char *name;
    std::string text;
    std::vector<Line> expected;
};

TEST(SrtReader, BlockRules)
{
    // Rules these cases pin down: a block without a timing line is skipped whole, text on the
    // timing line is never cue text, one-digit hours or four-digit milliseconds make a timing line
    // unreadable, the last arrow on a line carries the times, and cues stay in text order even
    // when the times run backwards.
    const ReadCase cases[] = {
        {"timing line first", "00:00:01,000 --> 00:00:02,000\nHi", {{1000, 2000, "Hi"}}},
        {"number and timing only",
         "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nKept",
         {{3000, 4000, "Kept"}}},
        {"no timing line",
         "1\nJust words\nand more\n\n00:00:03,000 --> 00:00:04,000\nKept",
         {{3000, 4000, "Kept"}}},
        {"single line", "00:00:01,000 --> 00:00:02,000", {}},
        {"two text lines, trimmed",
         "1\n00:00:01,000 --> 00:00:02,000\n  Top line  \n\tbottom line\t",
         {{1000, 2000, "Top line\nbottom line"}}},
        {"no spaces round the arrow", "00:00:01,000-->00:00:02,000\na", {{1000, 2000, "a"}}},
        {"full stops", "00:00:01.000 --> 00:00:02.500\na", {{1000, 2500, "a"}}},
        {"one-digit hours", "0:00:01,000 --> 0:00:02,000\na", {}},
        {"number on the timing line", "7 00:00:01,000 --> 00:00:02,000\na", {{1000, 2000, "a"}}},
        {"cue settings after the times",
         "00:00:01,000 --> 00:00:02,000 X1:10 X2:20 align:start\na",
         {{1000, 2000, "a"}}},
        {"text on the timing line only", "00:00:01,000 --> 00:00:02,000 words\n", {}},
        {"lines before the timing line",
         "intro\nsecond id\n00:00:01,000 --> 00:00:02,000\na",
         {{1000, 2000, "a"}}},
        {"four-digit milliseconds", "00:00:01,0000 --> 00:00:02,000\na", {}},
        {"hundred-hour times", "99:59:59,000 --> 100:00:01,500\na", {{359999000, 360001500, "a"}}},
        {"second arrow carries the times", "a --> b 00:00:01,000 --> 00:00:02,000\nx", {{1000, 2000, "x"}}},
        {"text order, not time order",
         "00:00:05,000 --> 00:00:06,000\nlate\n\n00:00:01,000 --> 00:00:02,000\nearly",
         {{5000, 6000, "late"}, {1000, 2000, "early"}}},
        {"end before start is kept", "00:00:05,000 --> 00:00:01,000\nodd", {{5000, 1000, "odd"}}},
        {"byte-order mark and Unicode spaces",
         "\xEF\xBB\xBF"
         "1\n00:00:01,000\xC2\xA0-->\xE3\x80\x80"
         "00:00:02,000\n\xC2\xA0wide\xE2\x80\x83",
         {{1000, 2000, "wide"}}},
        {"accented letter after a space ends a line",
         "00:00:01,000 --> 00:00:02,000\nCaf\xC3\xA9 \xC3\xA9\n\xC3\xA9 \xC2\xA0\xC3\xA9",
         {{1000, 2000, "Caf\xC3\xA9 \xC3\xA9\n\xC3\xA9 \xC2\xA0\xC3\xA9"}}},
        {"no-break-space-only separator",
         "00:00:01,000 --> 00:00:02,000\na\n\xC2\xA0\n00:00:03,000 --> 00:00:04,000\nb",
         {{1000, 2000, "a"}, {3000, 4000, "b"}}},
        {"nothing readable", "hello\nworld", {}},
        {"empty", "", {}},
    };
    // The second parseSrt argument only feeds the ids, which lines discards.
    for (const auto &c : cases)
        EXPECT_EQ(lines(parseSrt(c.text, 1)), c.expected) << c.name;
}

TEST(SrtReader, LineEndingsAndBlankLinesReadAlike)
{
    // Every variant below must read as this text does: CRLF, lone CR, lines holding only spaces or
    // tabs, and extra blank lines at either end.
    const std::string lf
        = "1\n00:00:01,000 --> 00:00:02,000\nOne\ntwo\n\n2\n00:00:03,000 --> 00:00:04,000\nThree\n";
    const std::vector<Line> expected{{1000, 2000, "One\ntwo"}, {3000, 4000, "Three"}};
    const std::string variants[] = {
        lf,
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\ntwo\r\n\r\n2\r\n00:00:03,000 --> "
        "00:00:04,000\r\nThree\r\n",
        "1\r00:00:01,000 --> 00:00:02,000\rOne\rtwo\r\r2\r00:00:03,000 --> 00:00:04,000\rThree\r",
        "1\n00:00:01,000 --> 00:00:02,000\nOne\ntwo\n \t \n\n  \n2\n00:00:03,000 --> 00:00:04,000\nThree",
        "\n\n  1\n00:00:01,000 --> 00:00:02,000\nOne\ntwo\n\n\n\n2\n00:00:03,000 --> "
        "00:00:04,000\nThree\n\n\n",
    };
    for (const auto &text : variants)
        EXPECT_EQ(lines(parseSrt(text, 1)), expected) << text;
}

TEST(SrtReader, IdsCountEveryBlock)
{
    // The id suffix counts blocks from zero, including blocks that give no cue, so the skipped
    // first block takes 0 and the two cues get 1 and 2.
    const auto cues = parseSrt(
        "not a cue\n\n1\n00:00:01,000 --> 00:00:02,000\na\n\n00:00:03,000 --> 00:00:04,000\nb", 1700);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].id, "sub-1700-1");
    EXPECT_EQ(cues[1].id, "sub-1700-2");
}

TEST(VttReader, DropsHeaderAndNonCueBlocks)
{
    // Header lines, NOTE, STYLE and REGION blocks, a lower-case header and an identifier line
    // before the timing are all dropped, and cue settings after the times are ignored.
    const std::vector<Line> expected{{1000, 2000, "Hello"}, {3000, 4000, "World"}};
    const std::string cases[] = {
        "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello\n\n00:00:03.000 --> 00:00:04.000\nWorld\n",
        "WEBVTT - title\nKind: captions\nLanguage: en\n\nNOTE a comment\nover lines\n\nSTYLE\n::cue { color: "
        "red }\n\n"
        "intro\n00:00:01.000 --> 00:00:02.000 align:start position:10%\nHello\n\nREGION\nid:fred\n\n"
        "00:00:03.000 --> 00:00:04.000\nWorld\n",
        "webvtt\n00:00:01.000 --> 00:00:02.000\nHello\n\n00:00:03.000 --> 00:00:04.000\nWorld",
        "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000\r\nHello\r\n\r\n00:00:03.000 --> "
        "00:00:04.000\r\nWorld\r\n",
    };
    for (const auto &text : cases)
        EXPECT_EQ(lines(parseVtt(text, 1)), expected) << text;
    // The header is gone before the blocks are counted, also behind a byte-order mark.
    for (const std::string header : {"WEBVTT", "\xEF\xBB\xBFWEBVTT"})
        EXPECT_EQ(parseVtt(header + "\n\n00:00:01.000 --> 00:00:02.000\nHello", 5)[0].id, "sub-5-0")
            << header;
}

TEST(VttReader, TimesWithoutHoursAsMostFilesWriteThem)
{
    // Minutes and seconds alone read as a time: 01:02.500 is 60,000 + 2,500 = 62,500 ms, and
    // 59:59.000 is 3,599,000 ms.
    const struct
    {
        const char *text;
        std::vector<Line> expected;
    } cases[] = {
        {"WEBVTT\n\n01:02.500 --> 01:04.000\nHi", {{62500, 64000, "Hi"}}},
        {"WEBVTT\n\n59:59.000 --> 01:00:01.250 line:0\nHi", {{3599000, 3601250, "Hi"}}},
        {"WEBVTT\n\n100:00:00.000 --> 100:00:01.000\nHi", {{360000000, 360001000, "Hi"}}},
        // A one-digit hour is no time, nor is its tail a time without hours.
        {"WEBVTT\n\n1:02:03.000 --> 1:02:04.000\nHi", {}},
        {"WEBVTT\n\n1:02.000 --> 01:04.000\nHi", {}},
    };
    // The last two cases show a one-digit hour is rejected outright, never re-read as minutes and
    // seconds.
    for (const auto &c : cases)
        EXPECT_EQ(lines(parseVtt(c.text, 1)), c.expected) << c.text;
    // SRT keeps its hours.
    EXPECT_TRUE(parseSrt("1\n01:02,500 --> 01:04,000\nHi", 1).empty());
}

TEST(SubtitleFiles, ReaderFollowsTheExtension)
{
    const std::string vttOnly = "WEBVTT\n00:00:01.000 --> 00:00:02.000\nHello";
    // The extension is matched without letter case.
    EXPECT_EQ(parseSubtitleFile("clip.VTT", vttOnly).size(), 1u);
    // Under the SRT reader the header line stands where a cue number goes, so the one cue is still
    // found.
    EXPECT_EQ(parseSubtitleFile("clip.srt", vttOnly).size(), 1u); // the header line reads as a cue number
    EXPECT_TRUE(isVttFileName("a.Vtt"));
    // Only the last extension counts, and a bare name with no dot is not a VTT file.
    EXPECT_FALSE(isVttFileName("a.vtt.srt"));
    EXPECT_FALSE(isVttFileName("vtt"));
}

TEST(SrtWriter, NumbersBlocksInTimeOrder)
{
    // The writers sort by start and number blocks from 1, and the VTT writer puts its header and a
    // blank line first.
    const SubtitleList cues{{"b", 5000, 6000, "late"}, {"a", 1000, 2500, "early\nsecond line"}};
    EXPECT_EQ(writeSrt(cues), "1\n00:00:01,000 --> 00:00:02,500\nearly\nsecond line\n\n"
                              "2\n00:00:05,000 --> 00:00:06,000\nlate\n");
    EXPECT_EQ(writeVtt(cues), "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.500\nearly\nsecond line\n\n"
                              "2\n00:00:05.000 --> 00:00:06.000\nlate\n");
    // Writing sorts a copy; the caller's list keeps its order.
    EXPECT_EQ(cues[0].id, "b");
    EXPECT_EQ(writeSrt({}), "");
    EXPECT_EQ(writeVtt({}), "WEBVTT\n\n");
}

TEST(SrtWriter, EqualStartsKeepListOrderAndFractionsDrop)
{
    // Equal starts keep list order, so y precedes z; fractions are cut, not rounded: 3000.9 is
    // written as 3000 and 4000.2 as 4000.
    const SubtitleList cues{
        {"x", 3000.9, 4000.2, "third"}, {"y", 1000, 2000, "first"}, {"z", 1000, 1500, "second"}};
    const auto text = writeSrt(cues);
    EXPECT_EQ(lines(parseSrt(text, 1)),
              (std::vector<Line>{{1000, 2000, "first"}, {1000, 1500, "second"}, {3000, 4000, "third"}}));
}

TEST(SrtWriter, ReadsBackWhatItWrites)
{
    SubtitleList cues = demoSubtitles();
    // 359,999,000 ms runs past 99 hours, so the hour field needs three digits to read back.
    cues.push_back({"long", 359999000, 360001500, "Past the hundredth hour"});
    for (const auto &read : {parseSrt(writeSrt(cues), 1), parseVtt(writeVtt(cues), 1)})
        EXPECT_EQ(lines(read), lines(cues));
}

} // namespace
