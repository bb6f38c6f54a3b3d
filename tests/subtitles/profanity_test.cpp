#include "ui/subtitles/core/demosubtitles.h"
#include "ui/subtitles/core/profanity.h"
#include "ui/subtitles/core/srtformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veilcast::subtitles;

namespace {

std::string block(const std::string &text)
{
    return "1\n00:00:01,000 --> 00:00:02,000\n" + text + "\n";
}

std::vector<std::string> foundWords(const std::string &srt)
{
    std::vector<std::string> words;
    for (const auto &hit : scanProfanity(srt))
        words.push_back(hit.word);
    return words;
}

TEST(ProfanityScan, WordMustBeginAWord)
{
    const struct
    {
        const char *text;
        std::vector<std::string> words;
    } cases[] = {
        {"Shit!", {"shit"}},
        {"That is shitty", {"shit"}},
        {"SHITS", {"shit"}},
        {"hello there", {"hell"}},
        {"bullshit and scrap", {}},
        {"my_damn thing", {}}, // "_" is a word character
        {"3damn", {}},         // so are digits
        {"(damn)", {"damn"}},
        {"\xC3\xA9"
         "damn",
         {"damn"}}, // a non-ASCII letter does not join the word
        {"Damn, what the hell", {"damn", "hell"}},
        {"hell, damn, hell again", {"damn", "hell"}}, // list order, once per line
        {"Bitch\nplease, you BASTARD", {"bitch", "bastard"}},
        {"bas\ntard", {}}, // the lines are joined with a space
        {"Clean words only", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foundWords(block(c.text)), c.words) << c.text;
}

TEST(ProfanityScan, SampleTranscript)
{
    const auto hits = scanProfanity(profanitySampleSrt());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], (ProfanityHit{"shit", 16500, 17800, 0.95}));
    EXPECT_EQ(hits[1], (ProfanityHit{"damn", 38500, 40000, 0.95}));

    const auto cues = profanityHitsToCues(hits);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].action(), "bleep");
    EXPECT_EQ(cues[0].startMs(), 16450);
    EXPECT_EQ(cues[0].endMs(), 17900);
    EXPECT_EQ(cues[1].startMs(), 38450);
    EXPECT_EQ(cues[1].endMs(), 40100);
}

TEST(ProfanityScan, DemoLinesThreeAndSix)
{
    const auto hits = scanProfanity(writeSrt(demoSubtitles()));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].word, "shit");
    EXPECT_EQ(hits[0].startMs, demoSubtitles()[2].startMs);
    EXPECT_EQ(hits[1].word, "damn");
    EXPECT_EQ(hits[1].startMs, demoSubtitles()[5].startMs);
}

TEST(ProfanityScan, BlockShapes)
{
    // Text only on the timing line: nothing after it, nothing found.
    EXPECT_TRUE(scanProfanity("1\n00:00:01,000 --> 00:00:02,000 damn\n").empty());
    // CR LF text: the CR is trimmed with each line; blocks still separate.
    const auto crlf = scanProfanity(
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nhell\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\ncrap\r\n");
    ASSERT_EQ(crlf.size(), 2u);
    EXPECT_EQ(crlf[1], (ProfanityHit{"crap", 3000, 4000, 0.95}));
    // Lone CR line breaks (old Mac files) scan as they read.
    const auto cr = scanProfanity("1\r00:00:01,000 --> 00:00:02,000\rwhat the hell\r\r2\r00:00:03,000 --> "
                                  "00:00:04,000\rcrap\r");
    ASSERT_EQ(cr.size(), 2u);
    EXPECT_EQ(cr[0], (ProfanityHit{"hell", 1000, 2000, 0.95}));
    // Not SRT at all.
    EXPECT_TRUE(scanProfanity("damn this is not a subtitle file").empty());
    // A caller's own list, compared without letter case.
    const auto custom = scanProfanity(block("Heck no, darn it"), {"Darn", "heck"});
    ASSERT_EQ(custom.size(), 2u);
    EXPECT_EQ(custom[0].word, "Darn");
}

TEST(ProfanityCues, FieldsAndWidening)
{
    const std::vector<ProfanityHit> hits{{"damn", 20, 900, 0.95}, {"piss", 5000, 6000, 0.95}};
    const auto cues = profanityHitsToCues(hits, "mute", 1234);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].json().dump(),
              R"({"id":"auto-audio-1234-0","type":"audio","action":"mute","startMs":0,"endMs":1000,)"
              R"("category":"profanity","severity":"medium","label":"Profanity detected: \"damn\"",)"
              R"("reason":"Automated speech scan detected keyword \"damn\"","enabled":true})");
    EXPECT_EQ(cues[1].id(), "auto-audio-1234-1");
    EXPECT_EQ(cues[1].startMs(), 4950);
    EXPECT_EQ(cues[1].endMs(), 6100);
}

} // namespace
