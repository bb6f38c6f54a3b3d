/*
 * Checks the pure helpers behind the playback overlays: timecode text, cue badge and
 * approaching-skip prompts, subtitle line lookup, caption size, weight and position, and colour
 * parsing. Each test builds its inputs directly, with cues parsed from inline JSON, and compares
 * the helper's result against a table of expected values. The tests share no state, so the tables
 * themselves are the specification.
 */
#include "ui/playback/overlays/overlaytexts.h"
#include "ui/playback/overlays/subtitlestyle.h"

#include <gtest/gtest.h>

using namespace veilcast::playback;
using veilcast::model::Cue;
using veilcast::model::Json;

namespace {

// Builds a model Cue from a JSON literal, so each test can state a cue's fields inline.
Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

TEST(OverlayTexts, Timecode)
{
    struct Case
    {
        double ms;
        const char *text;
    };
    // Minutes and seconds always show; hours appear only from one hour on and are not capped
    // (360000000 ms gives 100 hours). Negative times clamp to zero. Fractions of a millisecond are
    // dropped rather than rounded: 59999.9 gives 00:59.999, not 01:00.000.
    const Case cases[]
        = {{1001, "00:01.001"},    {2050, "00:02.050"},    {3723004, "01:02:03.004"},   {-5, "00:00.000"},
           {59999.9, "00:59.999"}, {3599999, "59:59.999"}, {360000000, "100:00:00.000"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatTimecode(c.ms), c.text) << c.ms;
}

TEST(OverlayTexts, BadgeTexts)
{
    // Only cues 1 and 2 are checked. The badge reads "<Type> <ACTION>: <category>", with the type
    // capitalised and the action upper-cased.
    const std::vector<Cue> cues = {
        cueFrom(
            R"({"type":"audio","action":"mute","startMs":0,"endMs":1000,"category":"profanity","enabled":false})"),
        cueFrom(R"({"type":"audio","action":"bleep","startMs":500,"endMs":1000,"category":"profanity"})"),
        cueFrom(R"({"type":"video","action":"spotlight","startMs":1000,"endMs":2000,"category":"nudity"})"),
        cueFrom(R"({"type":"audio","action":"duck","startMs":0,"endMs":3000,"category":"violence"})"),
    };
    EXPECT_EQ(statusBadgeText(cues[1]), "Audio BLEEP: profanity");
    EXPECT_EQ(statusBadgeText(cues[2]), "Video SPOTLIGHT: nudity"); // whatever the action
}

TEST(OverlayTexts, ApproachingSkipPrompt)
{
    Cue labelled = cueFrom(
        R"({"type":"skip","startMs":0,"endMs":9000,"category":"violence","label":"Fight","reason":"Gore"})");
    Cue bare
        = cueFrom(R"({"type":"skip","startMs":0,"endMs":9000,"category":"violence","label":"","reason":""})");
    // The headline prefers the cue's label. With an empty label it falls back to the upper-cased
    // category followed by " Scene".
    EXPECT_EQ(approachingHeadline(labelled), "Approaching: Fight");
    EXPECT_EQ(approachingDetail(labelled), "Gore");
    EXPECT_EQ(approachingHeadline(bare), "Approaching: VIOLENCE Scene");
    // The category arrives as JSON escapes and is expected back upper-cased in UTF-8, so the
    // upper-casing must handle more than ASCII.
    Cue accented = cueFrom(R"({"type":"skip","startMs":0,"endMs":9000,"category":"\u00e9t\u00e9"})");
    EXPECT_EQ(approachingHeadline(accented), "Approaching: \xC3\x89T\xC3\x89 Scene");
    // An empty reason falls back to a fixed detail line.
    EXPECT_EQ(approachingDetail(bare), "Flagged for censorship");
    // The manual skip lands 50 ms past the cue's end: 9000 + 50.
    EXPECT_EQ(manualSkipTarget(bare), 9050);
}

TEST(OverlayTexts, SubtitleLineCoversBothEndsAndTheFirstWins)
{
    struct Line
    {
        double startMs;
        double endMs;
        const char *text;
    };
    // The two lines overlap from 1500 to 2000. Both ends of a line count as inside it, and where
    // lines overlap the earlier one in the vector wins, so "b" is only returned after 2000. The
    // lookup takes this test-local struct and hands back a pointer into the vector, or null before
    // any line starts.
    const std::vector<Line> lines = {{1000, 2000, "a"}, {1500, 3000, "b"}};
    EXPECT_EQ(activeSubtitleAt(lines, 999.9), nullptr);
    EXPECT_STREQ(activeSubtitleAt(lines, 1000)->text, "a");
    EXPECT_STREQ(activeSubtitleAt(lines, 2000)->text, "a");
    EXPECT_STREQ(activeSubtitleAt(lines, 2000.1)->text, "b");
    EXPECT_STREQ(activeSubtitleAt(lines, 3000)->text, "b");
}

TEST(SubtitleStyle, TextSizeByWindowWidth)
{
    struct Case
    {
        const char *size;
        int widths[3]; // at 639, 640 and 768 px
    };
    // Three width bands: below 640 px, 640 to 767 px, and 768 px and up. An empty size gets the
    // same values as "medium"; "small" stops growing at the middle band.
    const Case cases[] = {
        {"small", {12, 14, 14}},  {"medium", {12, 14, 16}}, {"large", {14, 16, 18}},
        {"xlarge", {16, 18, 20}}, {"", {12, 14, 16}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(captionTextSize(c.size, 639), c.widths[0]) << c.size;
        EXPECT_EQ(captionTextSize(c.size, 640), c.widths[1]) << c.size;
        EXPECT_EQ(captionTextSize(c.size, 767), c.widths[1]) << c.size;
        EXPECT_EQ(captionTextSize(c.size, 768), c.widths[2]) << c.size;
    }
    // A default style sits at the bottom. The position comparison is case-sensitive, and the
    // weight is 500, or 700 when bold.
    SubtitleStyle style;
    EXPECT_FALSE(captionAtTop(style));
    style.position = "Top"; // only "top" means top
    EXPECT_FALSE(captionAtTop(style));
    EXPECT_EQ(captionWeight(style), 500);
    style.bold = true;
    EXPECT_EQ(captionWeight(style), 700);
}

TEST(SubtitleStyle, ColourTexts)
{
    struct Case
    {
        const char *text;
        std::optional<Rgba> colour;
    };
    // Accepted forms are #rgb (each digit doubled, so "#0f8" gives 0, 0xff = 255, 0x88 = 136),
    // #rrggbb, rgb() and rgba() with alpha defaulting to 1, and "transparent". Function names
    // match in any case, and surrounding spaces and a "+.5" alpha are allowed. Five hex digits,
    // other colour names, non-numbers, extra components and trailing characters all give nullopt.
    const Case cases[] = {
        {"#ffffff", Rgba{255, 255, 255, 1}},
        {"#FEF08A", Rgba{254, 240, 138, 1}},
        {"#0f8", Rgba{0, 255, 136, 1}},
        {"rgba(0, 0, 0, 0.85)", Rgba{0, 0, 0, 0.85}},
        {"rgb(10,20,30)", Rgba{10, 20, 30, 1}},
        {"transparent", Rgba{0, 0, 0, 0}},
        {"rgba(0, 0, 0)", Rgba{0, 0, 0, 1}},
        {"#12345", std::nullopt},
        {"rgba(a, 0, 0, 1)", std::nullopt},
        {"red", std::nullopt},
        {" RGBA( 0, 0, 0, +.5 ) ", Rgba{0, 0, 0, 0.5}},
        {"rgba(0, 0, 0, 0,5)", std::nullopt},
        {"rgb(1, 2, 3x)", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseColour(c.text), c.colour) << c.text;
}

} // namespace
