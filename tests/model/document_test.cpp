/*
 * Tests parseProject, serializeProject and the two file-name helpers. It covers which texts are
 * refused and with what message, and how unknown members, member order and number formatting
 * survive a parse, edit and serialize cycle. It also covers how a title or media name becomes a
 * ".censor.json" name. Parse results are read through ok(), error() and dereference, so a failed
 * result must only be asked for its error.
 */
#include "ui/model/document.h"
#include "ui/model/json.h"

#include <gtest/gtest.h>

using namespace veilcast::model;

namespace {

TEST(ParseProject, RejectsWhatIsNotADocument)
{
    // Each case fails the shape check with one fixed message: a missing member, cues that is not a
    // list, metadata that is null, empty text or zero, or a top level that is not an object.
    const char *cases[] = {
        "{}",
        R"({"metadata":{},"cues":{}})",
        R"({"metadata":null,"cues":[]})",
        R"({"metadata":"","cues":[]})",
        R"({"metadata":0,"cues":[]})",
        R"({"cues":[]})",
        R"({"metadata":{}})",
        "[]",
        "null",
        "42",
    };
    for (const char *text : cases) {
        auto result = parseProject(text);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_EQ(result.error(), "Invalid .censor.json format: Missing metadata or cues array.") << text;
    }
}

TEST(ParseProject, SaysWhereAndWhyTextIsNotADocument)
{
    struct Case
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"{\"metadata\": ", "not valid JSON at line 1, column 13: unexpected end of input"},
        {"{\"metadata\":{},\n\"cues\":[1e999]}", "not valid JSON at line 2, column 13: number too large"},
        {"{\"a\":\"\xff\"}", "not valid JSON at line 1, column 7: invalid string: ill-formed UTF-8 byte"},
        {"{\"a\":\"\x1b[2J\"",
         "not valid JSON at line 1, column 7: invalid string: control character U+001B"},
        {std::string(200, '[') + std::string(200, ']'), "nested deeper than 128 levels"},
        {std::string("\xff\xfe{\0}\0", 6), "the text is UTF-16; save it as UTF-8"},
        {std::string("{\0\"\0", 4), "the text is UTF-16; save it as UTF-8"},
    };
    for (const Case &c : cases) {
        auto result = parseProject(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        // The reason starts the way the case says; the library's own text and the input's bytes
        // never reach the message.
        EXPECT_EQ(result.error().rfind(std::string(kInvalidDocumentPrefix) + c.error, 0), 0u)
            << result.error();
        // The message must not carry the JSON library's exception text or raw input bytes. Every
        // byte must be printable ASCII, so the escape character in the fourth case cannot show up
        // in it.
        EXPECT_EQ(result.error().find("json.exception"), std::string::npos) << result.error();
        for (char byte : result.error())
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << result.error();
    }
}

TEST(ParseProject, A50000DeepDocumentIsRefusedWithoutRecursing)
{
    // 100 KB that used to crash every command that copied the value.
    std::string deep
        = R"({"metadata":{},"cues":[)" + std::string(50000, '[') + std::string(50000, ']') + "]}";
    // The 128-level limit applies anywhere in the document, including inside the cue list, and
    // 50000 levels give the same message as 200.
    auto result = parseProject(deep);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::string(kInvalidDocumentPrefix) + "nested deeper than 128 levels");
    // Within the limit, nesting in an unknown member is kept as written.
    std::string kept
        = R"({"metadata":{},"cues":[],"x":)" + std::string(120, '[') + std::string(120, ']') + "}";
    // 120 levels inside an unknown top-level member are under the limit and parse.
    ASSERT_TRUE(parseProject(kept).ok());
}

TEST(ParseProject, KeepsCueListItemsThatAreNotObjects)
{
    // Items that are not objects stay in the list as cues with empty fields.
    const std::string text = R"({"metadata":{},"cues":[5,"x",null,{"id":"a"}]})";
    auto result = parseProject(text);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->cues().size(), 4u);
    EXPECT_EQ(result->cues()[0].id(), "");
    // Serializing gives back the parsed text with two-space indentation, byte for byte, so the odd
    // items are not dropped.
    EXPECT_EQ(serializeProject(*result), Json::parse(text).dump(2));
}

TEST(ParseProject, AcceptsAnyTruthyMetadataAndAnEmptyCueList)
{
    // metadata only has to be truthy: an object, non-empty text and even an empty list pass. The
    // first test shows that null, empty text and 0 fail.
    for (const char *text :
         {R"({"metadata":{},"cues":[]})", R"({"metadata":"x","cues":[]})", R"({"metadata":[],"cues":[]})"}) {
        auto result = parseProject(text);
        ASSERT_TRUE(result.ok()) << text;
        EXPECT_TRUE(result->cues().empty());
    }
}

TEST(SerializeProject, DemoDocumentRoundTripsAndPrintsAsWritten)
{
    // The demo project serializes, parses back to an equal Project and serializes again to
    // identical text, with no trailing newline.
    const std::string text = serializeProject(demoProject());
    auto parsed = parseProject(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed, demoProject());
    EXPECT_EQ(serializeProject(*parsed), text);
    EXPECT_NE(text.back(), '\n');

    // Field order, indentation and whole numbers exactly as the file format writes them.
    const std::string blurCue = R"({
      "id": "cue-video-1",
      "type": "video",
      "action": "blur",
      "startMs": 22000,
      "endMs": 28000,
      "category": "nudity",
      "severity": "high",
      "label": "Swimsuit wardrobe malfunction",
      "reason": "Exposed skin region on right side",
      "enabled": true,
      "box": {
        "x": 0.35,
        "y": 0.25,
        "w": 0.3,
        "h": 0.45
      },
      "params": {
        "blurRadius": 30
      }
    })";
    // The block is searched for as a substring with its indentation, which fixes member order, two
    // spaces per level and whole doubles written without a fraction.
    EXPECT_NE(text.find(blurCue), std::string::npos) << text;
    const std::string head = R"J({
  "$schema": "https://veilcast.studio/schema/v1.json",
  "version": "1.0",
  "metadata": {
    "title": "Action Movie Trailer (Family Edit)",
    "durationMs": 45000,
    "fps": 30,
    "sourceFile": "action_sample.mp4"
  },
  "cues": [
)J";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
}

TEST(SerializeProject, KeepsUnknownMembersAndOrderThroughAnEdit)
{
    const std::string text = R"({
  "zeta": 1,
  "cues": [
    {
      "custom": {
        "b": 1,
        "a": 2
      },
      "id": "c1",
      "startMs": 100.5,
      "endMs": 2000.0
    }
  ],
  "metadata": {
    "title": "T",
    "extra": true
  },
  "version": "1.0"
})";
    auto parsed = parseProject(text);
    ASSERT_TRUE(parsed.ok());
    Project edited = *parsed;
    // cues() hands back a list the test edits, and setCues replaces the whole list. The setters
    // chain because each returns the object it changed.
    std::vector<Cue> cues = edited.cues();
    cues[0].setStartMs(250).setLabel("new");
    edited.setCues(cues).setDurationMs(9000.0);

    // Edited values are rewritten where they stand: 100.5 becomes 250, and 2000.0 is re-emitted as
    // 2000. New members (label, durationMs) are appended at the end of their object, and top-level
    // order zeta, cues, metadata, version is kept.
    const std::string expected = R"({
  "zeta": 1,
  "cues": [
    {
      "custom": {
        "b": 1,
        "a": 2
      },
      "id": "c1",
      "startMs": 250,
      "endMs": 2000,
      "label": "new"
    }
  ],
  "metadata": {
    "title": "T",
    "extra": true,
    "durationMs": 9000
  },
  "version": "1.0"
})";
    EXPECT_EQ(serializeProject(edited), expected);
    // The original value is untouched by the edit of its copy.
    EXPECT_EQ(parsed->cues()[0].startMs(), 100.5);
}

TEST(SerializeProject, EmptyStartUpProject)
{
    // A default-constructed Project writes version, a metadata block with a placeholder title, an
    // empty sourceFile and zero duration, and an empty cue list.
    EXPECT_EQ(serializeProject(Project()), R"({
  "version": "1.0",
  "metadata": {
    "title": "Untitled Project",
    "sourceFile": "",
    "durationMs": 0
  },
  "cues": []
})");
}

TEST(DownloadFileName, FollowsTheUtf16Rule)
{
    // Lower-casing happens before replacement, and replacement counts UTF-16 code units. "ABC-123"
    // gives "abc_123", three Japanese characters give three underscores, and one emoji, a
    // surrogate pair, gives two. KELVIN SIGN lower-cases to an ASCII k that survives, and U+0130
    // gives i plus a combining dot that becomes one underscore.
    struct Case
    {
        const char *title;
        const char *expected;
    } cases[] = {
        {"Action Movie Trailer (Family Edit)", "action_movie_trailer__family_edit_.censor.json"},
        {"", ".censor.json"},
        {"日本語", "___.censor.json"},
        {"😀", "__.censor.json"}, // one character, two UTF-16 code units
        {"\xE2\x84\xAA"
         "elvin",
         "kelvin.censor.json"},         // KELVIN SIGN lower-cases to an ASCII k
        {"\xC4\xB0", "i_.censor.json"}, // U+0130 lower-cases to i + combining dot
        {"ABC-123", "abc_123.censor.json"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(downloadFileName(c.title), c.expected) << c.title;
}

TEST(CompanionFileName, DropsOnlyTheLastExtension)
{
    // Only the text after the last dot is replaced, and a name with no dot just gets the suffix
    // appended.
    EXPECT_EQ(companionFileName("Movie.mkv"), "Movie.censor.json");
    EXPECT_EQ(companionFileName("My.Movie.2020.mp4"), "My.Movie.2020.censor.json");
    EXPECT_EQ(companionFileName("noext"), "noext.censor.json");
}

} // namespace
