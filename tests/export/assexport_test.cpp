/*
 * Tests the ASS subtitle exporter: time formatting, the Dialogue lines emitted for each kind of
 * cue, the play-resolution header and the rewriting of document text. eventLines finds the events
 * Format line and splits everything after it into lines, so the assertions compare events only.
 * The documents come from the shared export fixtures (project, cue, hostileProject).
 */
#include "tests/export/fixtures.h"
#include "ui/export/core/assexport.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

std::vector<std::string> eventLines(const std::string &ass)
{
    std::vector<std::string> lines;
    // The events Format header is the last header line; the first event starts on the line after
    // it.
    size_t start = ass.find("Format: Layer");
    start = ass.find('\n', start) + 1;
    while (start < ass.size()) {
        size_t end = ass.find('\n', start);
        // The last line may lack a line feed, and an npos length takes the rest. Text that ends in
        // a line feed stops the loop with start equal to size, so no empty entry is added.
        lines.push_back(ass.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

TEST(Ass, TimesAreCutToTheCentisecond)
{
    // Times are truncated, not rounded: 1999 ms gives .99, not 2.00. Negative times clamp to zero,
    // and hours are not limited to one digit (36000000 ms gives 10:00:00.00).
    for (auto [ms, text] : std::initializer_list<std::pair<double, const char *>>{{1230, "0:00:01.23"},
                                                                                  {1999, "0:00:01.99"},
                                                                                  {3723999, "1:02:03.99"},
                                                                                  {-5, "0:00:00.00"},
                                                                                  {36000000, "10:00:00.00"}})
        EXPECT_EQ(formatAssTime(ms), text);
}

TEST(Ass, EventsForEachKindOfCue)
{
    auto doc = project({
        cue("skip", "skip", 9000, 10000, "violence").setLabel("Battle"),
        cue("video", "blur", 1000, 2000).setBox({0.25, 0.5, 0.5, 0.25}),
        cue("audio", "duck", 3000, 4000, "profanity"),
        cue("skip", "skip", 5000, 6000, "violence"),
        cue("video", "blur", 1000, 2000),
        cue("video", "blackout", 0, 100).setBox({0.1, 0.1, 0.1, 0.1}).setEnabled(false),
    });
    // The events come out in start order. The disabled blackout and the blur without a box produce
    // no line. The box 0.25,0.5,0.5,0.25 on the default 1920x1080 gives pos(480,540) and a 960x270
    // shape. A skip badge shows the label when one is set (Battle) and otherwise the category in
    // upper case.
    EXPECT_EQ(eventLines(generateAssSubtitles(doc)),
              (std::vector<std::string>{
                  "Dialogue: 10,0:00:01.00,0:00:02.00,CensorBox,,0,0,0,,{\\an7\\pos(480,540)\\p1}m 0 0 l 960 "
                  "0 960 270 0 270{\\p0}",
                  "Dialogue: 5,0:00:03.00,0:00:04.00,CensorBadge,,0,0,0,,{\\an8}[ AUDIO MUTED: PROFANITY ]",
                  "Dialogue: 5,0:00:05.00,0:00:06.00,CensorBadge,,0,0,0,,{\\an8}[ SKIP SCENE: VIOLENCE ]",
                  "Dialogue: 5,0:00:09.00,0:00:10.00,CensorBadge,,0,0,0,,{\\an8}[ SKIP SCENE: Battle ]",
              }));

    Project sized = project({cue("video", "blur", 0, 1).setBox({0.25, 0.5, 0.5, 0.25})});
    // The width 640 is used, while the zero height falls back to 1080, so the same box becomes
    // pos(160,540) with a 320-wide shape.
    sized.setMetadataMember("width", 640).setMetadataMember("height", 0);
    const std::string ass = generateAssSubtitles(sized);
    EXPECT_NE(ass.find("PlayResX: 640\nPlayResY: 1080\n"), std::string::npos);
    EXPECT_NE(ass.find("\\pos(160,540)\\p1}m 0 0 l 320 0 320 270 0 270"), std::string::npos);
    // Header alone, ending in its line feed, for a document without events.
    const std::string header = generateAssSubtitles(project({}));
    EXPECT_TRUE(
        header.ends_with("[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                         "Effect, Text\n"));
}

TEST(Ass, DocumentTextCannotOpenATagOrALine)
{
    EXPECT_EQ(assPlainText("plain, text: ok"), "plain, text: ok");
    // Plain text passes through unchanged. Braces, backslash sequences and the CR LF pair are each
    // rewritten, so none can start a tag or a new line; CR LF becomes a single space.
    EXPECT_EQ(assPlainText("{\\p1}\\N\r\nx"), "\xEF\xBD\x9B\\\xE2\x81\xA0p1\xEF\xBD\x9D\\\xE2\x81\xA0N x");
    const std::string ass = generateAssSubtitles(hostileProject());
    const auto events = eventLines(ass);
    ASSERT_EQ(events.size(), 4u);
    for (const auto &line : events) {
        // 9 is the length of ",,0,0,0,,", the empty name, the three zero margins and the empty
        // effect field that come before the text.
        const std::string text = line.substr(line.find(",,0,0,0,,") + 9);
        // Only the generator's own leading tag block (and a box's closing one) holds braces.
        const size_t firstClose = text.find('}');
        // The search starts at position 1 to pass over the opening brace of the generator's
        // leading tag. After that, the only brace allowed is the box's closing {\p0}.
        EXPECT_EQ(text.find('{', 1),
                  line.find("CensorBox") != std::string::npos ? text.find("{\\p0}") : std::string::npos)
            << line;
        EXPECT_NE(firstClose, std::string::npos);
    }
    // The header's Title line carries the hostile project's title exactly as given.
    EXPECT_NE(ass.find("Title: ]==] ]] \" ' \\ \\\"  --[[ x <b>"), std::string::npos);
}

} // namespace
