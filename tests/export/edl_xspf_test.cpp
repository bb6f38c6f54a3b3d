/*
 * Tests three exporters on the shared fixtures: CMX EDL timecodes and event lists, the play
 * segments left between skip cues, and the XSPF playlist built from those segments. The XSPF test
 * parses its own output again with QXmlStreamReader. It also requires one track per segment from
 * computePlaySegments, so a change to the segment rules shows up in both tests.
 */
#include "tests/export/fixtures.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/xspf.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

TEST(Edl, TimecodesTruncateFrames)
{
    struct Case
    {
        double ms;
        double fps;
        const char *code;
    } cases[] = {
        {1500, 24, "00:00:01:12"}, {1999, 24, "00:00:01:23"},      {3725500, 24, "01:02:05:12"},
        {-500, 24, "00:00:00:00"}, {360000000, 24, "99:59:59:23"}, {1500, 30, "00:00:01:15"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatEdlTimecode(c.ms, c.fps), c.code) << c.ms;
}

TEST(Edl, ListsEnabledCuesInStartOrderOneEventEach)
{
    // The disabled blur is left out, and the two cues starting at 1000 ms come out in the order
    // they were given. Audio cues take channel A, while skip and video cues take V. With an empty
    // source file name, FROM CLIP falls back to the title, whereas TITLE is upper-cased with ß
    // written as SS. A cue with neither reason nor label ends in "- ".
    auto doc = project({cue("audio", "mute", 3725500, 3726000, "profanity").setLabel("Swear"),
                        cue("skip", "skip", 1000, 2000, "violence").setReason("Fight").setEnabled(true),
                        cue("video", "blur", 500, 600, "nudity").setEnabled(false),
                        cue("video", "blur", 1000, 1500, "nudity")},
                       "Straße", "");
    EXPECT_EQ(*generateCmxEdl(doc),
              "TITLE: STRASSE\n"
              "FCM: NON-DROP FRAME\n"
              "\n"
              "001  AX       V     C        00:00:01:00 00:00:02:00 00:00:01:00 00:00:02:00\n"
              "* FROM CLIP: Straße\n"
              "* CENSOR: SKIP [violence] - Fight\n"
              "\n"
              "002  AX       V     C        00:00:01:00 00:00:01:12 00:00:01:00 00:00:01:12\n"
              "* FROM CLIP: Straße\n"
              "* CENSOR: BLUR [nudity] - \n"
              "\n"
              "003  AX       A     C        01:02:05:12 01:02:06:00 01:02:05:12 01:02:06:00\n"
              "* FROM CLIP: Straße\n"
              "* CENSOR: MUTE [profanity] - Swear\n");
    // An empty document gives only the two header lines, with no trailing blank line.
    EXPECT_EQ(*generateCmxEdl(project({}, "x")), "TITLE: X\nFCM: NON-DROP FRAME\n");
}

TEST(Edl, NoTextCanAddALine)
{
    const std::string edl = *generateCmxEdl(hostileProject());
    // Three lines of header, four per enabled cue.
    EXPECT_EQ(std::count(edl.begin(), edl.end(), '\n'), 2 + 4 * 4);
    // A carriage return in any text must not survive into the output.
    EXPECT_EQ(edl.find('\r'), std::string::npos);
}

TEST(PlaySegments, KeepThePartsBetweenSkips)
{
    using Segments = std::vector<PlaySegment>;
    // The third segment field is a 1-based index. Gaps under 100 ms merge skips, and a video cue
    // whose action is skip counts as a skip. Leftover pieces of 150 ms are dropped at the start,
    // at the end and between skips, but 300 ms is kept. Skipping the whole media, or having no
    // skips at all, keeps one full segment. A zero duration gives a single 0–1000 segment.
    struct Case
    {
        const char *name;
        std::vector<Cue> cues;
        double duration;
        Segments segments;
    } cases[] = {
        {"no skips", {cue("audio", "mute", 0, 10)}, 0, Segments{{0, 1000, 1}}},
        {"merged within 100 ms",
         {cue("skip", "skip", 20050, 30000), cue("video", "skip", 10000, 20000)},
         40000,
         Segments{{0, 10000, 1}, {30000, 40000, 2}}},
        {"short lead-in dropped", {cue("skip", "skip", 150, 5000)}, 10000, Segments{{5000, 10000, 1}}},
        {"to the end", {cue("skip", "skip", 5000, 9850)}, 10000, Segments{{0, 5000, 1}}},
        {"more than 200 ms left",
         {cue("skip", "skip", 5000, 9700)},
         10000,
         Segments{{0, 5000, 1}, {9700, 10000, 2}}},
        {"whole media", {cue("skip", "skip", 0, 10000)}, 10000, Segments{{0, 10000, 1}}},
        {"disabled ignored",
         {cue("skip", "skip", 0, 10000).setEnabled(false)},
         10000,
         Segments{{0, 10000, 1}}},
        {"short gap dropped",
         {cue("skip", "skip", 1000, 2000), cue("skip", "skip", 2150, 3000)},
         5000,
         Segments{{0, 1000, 1}, {3000, 5000, 2}}},
    };
    // The name is streamed so that a failing case identifies itself.
    for (const auto &c : cases)
        EXPECT_EQ(computePlaySegments(project(c.cues, "t", "s", c.duration)), c.segments) << c.name;
}

TEST(Xspf, EscapesEveryTextAndStaysWellFormed)
{
    // The title holds a control byte, and the source name holds a space, an ampersand, a non-ASCII
    // letter and a percent sign.
    auto doc = project({cue("skip", "skip", 5000, 6000)}, "A & B <x> \x01", "My Film & Co/ü 100%.mkv", 8000);
    const std::string xspf = generateXspfPlaylist(doc);
    // The location is percent-encoded and then XML-escaped: spaces become %20, ü becomes its UTF-8
    // bytes %C3%BC and % becomes %25, while / stays and & becomes &amp;.
    EXPECT_NE(xspf.find("      <location>My%20Film%20&amp;%20Co/%C3%BC%20100%25.mkv</location>\n"),
              std::string::npos);
    // The entities are escaped and the control byte is replaced by another character before the
    // suffix is appended.
    EXPECT_NE(xspf.find("  <title>A &amp; B &lt;x&gt; \xEF\xBF\xBD (Veilcast Cut)</title>\n"),
              std::string::npos);
    // The second segment starts where the skip ends, 6000 ms, written in seconds with three
    // decimals.
    EXPECT_NE(xspf.find("        <vlc:option>start-time=6.000</vlc:option>\n"), std::string::npos);
    EXPECT_TRUE(xspf.ends_with("      </extension>\n    </track>\n  </trackList>\n</playlist>"));

    // Each project must parse as well-formed XML, including the hostile one and one with an empty
    // title and source.
    for (const Project &p : {doc, hostileProject(), project({}, "", "")}) {
        const std::string text = generateXspfPlaylist(p);
        QXmlStreamReader reader(QByteArray::fromStdString(text));
        QStringList titles;
        int tracks = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                if (reader.name() == QStringLiteral("track"))
                    ++tracks;
                // Only the first title is kept; it is the playlist title, because it comes before
                // any track.
                if (reader.name() == QStringLiteral("title") && titles.isEmpty())
                    titles << reader.readElementText();
            }
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << text;
        EXPECT_EQ(tracks, static_cast<int>(computePlaySegments(p).size()));
        if (p.title().empty()) {
            EXPECT_EQ(titles.value(0).toStdString(), "Veilcast Video (Veilcast Cut)");
        }
    }
    // An empty source file name falls back to a default location.
    EXPECT_NE(generateXspfPlaylist(project({}, "", "")).find("<location>movie.mp4</location>"),
              std::string::npos);
}

} // namespace
