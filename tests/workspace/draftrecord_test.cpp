// The automatic draft's record: its stored text, what counts as valid, worth saving and worth
// offering, and the time-ago text of the offer.
#include "ui/model/document.h"
#include "ui/workspace/core/draftrecord.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

// Builds a project through the same parser that drafts use. metadata and cues are raw JSON
// fragments that are spliced in.
model::Project projectWith(const std::string &metadata, const std::string &cues)
{
    auto parsed = model::parseProject(R"({"metadata":)" + metadata + R"(,"cues":)" + cues + "}");
    EXPECT_TRUE(parsed.ok());
    return *parsed;
}

// A single mute cue, the smallest cue list a draft can carry.
const char *kOneCue = R"([{"id":"c1","type":"audio","action":"mute","startMs":1000,"endMs":2000}])";

TEST(DraftRecord, StoredTextKeepsTheMembersInOrderAndLeavesEmptyOnesOut)
{
    DraftRecord draft;
    draft.project = projectWith(R"({"title":"Film","sourceFile":"Film.mkv"})", kOneCue);
    draft.savedAt = 1765000000000;
    draft.currentTimeMs = 1234.5;
    draft.hasVideoInIDB = true;
    // The subtitles, tracks, video name and active track are empty or unset here, so the stored
    // text leaves them out entirely.
    EXPECT_EQ(
        draftToJson(draft),
        R"({"project":{"metadata":{"title":"Film","sourceFile":"Film.mkv"},"cues":[{"id":"c1","type":"audio",)"
        R"("action":"mute","startMs":1000,"endMs":2000}]},"savedAt":1765000000000,"currentTimeMs":1234.5,)"
        R"("hasVideoInIDB":true})");

    draft.subtitles = {{"sub-1", 0, 900, "Hi"}};
    draft.videoFilename = "Film.mkv";
    draft.subtitleTracks = {{"track-1", "English", draft.subtitles, true}, {"track-2", "French", {}, false}};
    draft.activeTrackId = "track-1";
    const std::string text = draftToJson(draft);
    // Gives the position of a member's key in the text, so the order checks below compare offsets.
    auto at = [&](const char *member) {
        return text.find(std::string("\"") + member + "\":");
    };
    EXPECT_LT(at("project"), at("subtitles"));
    EXPECT_LT(at("subtitles"), at("savedAt"));
    EXPECT_LT(at("hasVideoInIDB"), at("videoFilename"));
    EXPECT_LT(at("videoFilename"), at("subtitleTracks"));
    EXPECT_LT(at("subtitleTracks"), at("activeTrackId"));

    // Writing and then parsing must give back every member that was set.
    Result<DraftRecord> back = parseDraft(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->project, draft.project);
    EXPECT_EQ(back->subtitles, draft.subtitles);
    EXPECT_EQ(back->subtitleTracks, draft.subtitleTracks);
    EXPECT_EQ(back->activeTrackId, draft.activeTrackId);
    EXPECT_EQ(back->savedAt, draft.savedAt);
    EXPECT_EQ(back->currentTimeMs, 1234.5);
    EXPECT_TRUE(back->hasVideoInIDB);
    EXPECT_EQ(back->videoFilename, "Film.mkv");
}

TEST(DraftRecord, AwkwardTextAndNumbersComeBackAsTheyWere)
{
    DraftRecord draft;
    draft.project = projectWith(R"({"title":"Quote \" and back\\slash","extra":[1.5,null,true]})", "[]");
    // The texts cover control characters, an embedded NUL (the length 9 keeps it in the string),
    // multi-byte UTF-8, markup-like text and an empty string.
    const std::vector<std::string> texts{"line\nbreak\ttab\r", std::string("nul\0bell\x07", 9), "Ünïcödé ✓ 🎬",
                                         "</script> & 'single'", ""};
    for (std::size_t i = 0; i < texts.size(); ++i)
        draft.subtitles.push_back(
            {texts[i], 0.25 * static_cast<double>(i), 1e17 + static_cast<double>(i), texts[i]});
    draft.videoFilename = "bad \xff\xfe utf-8.mkv";
    draft.currentTimeMs = -0.0;
    const std::string text = draftToJson(draft);
    Result<DraftRecord> back = parseDraft(text);
    ASSERT_TRUE(back.ok()) << back.error() << "\n" << text;
    EXPECT_EQ(back->project, draft.project);
    EXPECT_EQ(back->subtitles, draft.subtitles);
    // Each invalid byte is replaced by U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(back->videoFilename, "bad \xEF\xBF\xBD\xEF\xBF\xBD utf-8.mkv"); // replaced, not lost
    EXPECT_NE(text.find(R"("startMs":0.25)"), std::string::npos);
    // Negative zero is written as plain 0.
    EXPECT_NE(text.find(R"("currentTimeMs":0,)"), std::string::npos);
    // Unknown metadata members are written back unchanged.
    EXPECT_NE(text.find(R"("extra":[1.5,null,true])"), std::string::npos);
}

TEST(DraftRecord, OnlyAProjectWithACueListIsValid)
{
    // Only "project" holding a "cues" array is required. A member of the wrong type, such as
    // "savedAt" given as text, is ignored rather than failing the parse. Cues given as an object,
    // a top-level array, a cut-off text and an empty text are all rejected.
    const std::vector<std::pair<const char *, bool>> cases{
        {R"({"project":{"metadata":{},"cues":[]}})", true},
        {R"({"project":{"cues":[]},"savedAt":"soon"})", true}, // loose members read as missing
        {R"({"project":{"metadata":{}}})", false},
        {R"({"project":{"cues":{}}})", false},
        {R"({"subtitles":[]})", false},
        {R"([1,2])", false},
        {R"({"project":{"cues":[)", false},
        {"", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(parseDraft(text).ok(), valid) << text;
}

TEST(DraftRecord, SavingWritesClearsOrKeepsByWhatTheWorkHolds)
{
    MemoryKeyValueStore store;
    store.write(kDraftKey, "older");
    // With nothing worth keeping, saving removes the stored draft instead of writing one, so
    // "older" is gone.
    DraftRecord empty; // no cue, no line, no video name
    saveDraft(store, empty);
    EXPECT_EQ(store.read(kDraftKey), std::nullopt);

    DraftRecord named;
    named.videoFilename = "Film.mkv";
    // A video name alone is enough to be saved.
    saveDraft(store, named);
    ASSERT_TRUE(store.read(kDraftKey));
    std::vector<std::string> logged;
    auto log = [&](const std::string &line) {
        logged.push_back(line);
    };
    std::optional<DraftRecord> loaded = loadDraft(store, log);
    ASSERT_TRUE(loaded);
    // However, a video name alone is not enough to be offered back.
    EXPECT_FALSE(isWorthOffering(*loaded)); // a name alone is not offered back

    DraftRecord lines;
    lines.subtitles = {{"sub-1", 0, 900, "Hi"}};
    EXPECT_TRUE(isWorthSaving(lines));
    EXPECT_TRUE(isWorthOffering(lines));

    // Text that fails to parse makes loadDraft return nothing and log exactly one line with a
    // fixed prefix.
    store.write(kDraftKey, "{not json");
    EXPECT_EQ(loadDraft(store, log), std::nullopt);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Failed to parse auto-saved draft from the local store: ", 0), 0u);
}

TEST(DraftRecord, TimeAgoCountsWholeUnits)
{
    const std::int64_t now = 1765000000000;
    // Counts are rounded down to whole units: 90000 ms is 1 minute, 86399999 ms is 23 hours and
    // 90000000 ms is 1 day.
    const std::vector<std::pair<std::int64_t, const char *>> cases{
        {0, "just now"},
        {59'999, "just now"},
        {60'000, "1 minute ago"},
        {90'000, "1 minute ago"},
        {120'000, "2 minutes ago"},
        {3'599'999, "59 minutes ago"},
        {3'600'000, "1 hour ago"},
        {86'399'999, "23 hours ago"},
        {90'000'000, "1 day ago"},
        {172'800'000, "2 days ago"},
    };
    for (const auto &[elapsed, text] : cases)
        EXPECT_EQ(formatTimeAgo(now - elapsed, now), text) << elapsed;
}

} // namespace
