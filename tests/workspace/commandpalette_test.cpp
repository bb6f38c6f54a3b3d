// The palette's rows and filtering: which commands show, how cues read, what a query keeps.
#include "ui/model/document.h"
#include "ui/workspace/core/commandpalette.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

// Wraps the cue list in a minimal project document and parses it; a parse failure is reported as a
// test failure and returns an empty default Project, so the calling test keeps running.
model::Project project(const char *cues)
{
    auto parsed = model::parseProject(std::string(R"({"metadata":{"title":"Film"},"cues":)") + cues + "}");
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? *parsed : model::Project{};
}

// Two cues: an unlabelled audio bleep starting at 12340 ms and a labelled video blur at 5000 ms
// with enabled set to false, which must still get a palette row.
const char *kCues = R"([
  {"id":"a","type":"audio","action":"bleep","startMs":12340,"endMs":13000,"category":"profanity"},
  {"id":"b","type":"video","action":"blur","startMs":5000,"endMs":9000,"category":"nudity","label":"Poster",
   "reason":"Logo","enabled":false}])";

// Reduces rows to their ids so a whole ordering can be checked in one assertion.
std::vector<std::string> ids(const std::vector<PaletteCommand> &rows)
{
    std::vector<std::string> out;
    for (const auto &row : rows)
        out.push_back(row.id);
    return out;
}

TEST(CommandPalette, CommandsInOrderThenEveryCueDisabledOnesToo)
{
    struct Case
    {
        PaletteContext context;
        std::vector<std::string> expected;
        const char *toggleTitle;
    };
    // The rows both contexts share, in order, ending with one row per cue in document order, each
    // named after its cue's id.
    const std::vector<std::string> tail
        = {"ai-scanner", "ffmpeg-export", "export-json", "export-players", "load-demo",
           "shortcuts",  "about-modal",   "cue-a",       "cue-b"};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    auto context = [](bool diskLinked, bool studioMode) {
        PaletteContext made;
        made.diskLinked = diskLinked;
        made.studioMode = studioMode;
        return made;
    };
    // The sidecar save row appears in the disk-linked studio case and not in the other, and the
    // toggle's title names the mode that is not the current one.
    const Case cases[] = {
        {context(false, false), with({"toggle-mode"}), "Switch to Creator Studio Mode"},
        {context(true, true), with({"save-companion-sidecar", "toggle-mode"}), "Switch to Play Movie Mode"},
    };
    for (const Case &c : cases) {
        const auto rows = paletteCommands(project(kCues), c.context);
        EXPECT_EQ(ids(rows), c.expected);
        const auto toggle
            = std::find_if(rows.begin(), rows.end(), [](auto &r) { return r.id == "toggle-mode"; });
        EXPECT_EQ(toggle->title, c.toggleTitle);
    }
    // With player export and the about box switched off, their rows drop out even when the project
    // has no cues.
    PaletteContext bare;
    bare.hasPlayerExport = bare.hasAbout = false;
    const auto rows = ids(paletteCommands(project("[]"), bare));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "export-players"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "about-modal"), 0);
}

TEST(CommandPalette, TheAssistantsActionsShowForTheSelectedCueWhereTheyApply)
{
    struct Case
    {
        const char *type;
        bool cutsKnown;
        std::vector<std::string> assistRows;
    };
    // Assistant rows depend on the selected cue's type: widen-to-shot needs a skip cue and known
    // shot cuts, track-motion a video cue even without cuts; no selection or an audio cue gets
    // neither.
    const Case cases[] = {
        {"", true, {}},
        {"skip", false, {}}, // no shots to widen to yet
        {"skip", true, {"widen-to-shot"}},
        {"video", false, {"track-motion"}},
        {"audio", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.cutsKnown ? " with cuts" : " without cuts"));
        PaletteContext context;
        context.selectedCueType = c.type;
        context.shotCutsKnown = c.cutsKnown;
        const auto rows = ids(paletteCommands(project(kCues), context));
        std::vector<std::string> assist;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(assist),
                     [](const std::string &id) { return id == "widen-to-shot" || id == "track-motion"; });
        EXPECT_EQ(assist, c.assistRows);
        // They come after the fixed commands and before the cues.
        if (!assist.empty()) {
            // The row right after the assistant's row must be the first cue, which also shows that
            // at most one assistant row appears in these cases.
            EXPECT_EQ(*(std::find(rows.begin(), rows.end(), assist.front()) + 1), "cue-a");
        }
    }
}

TEST(CommandPalette, CueRowsNameLabelOrActionAndSeekToTheStart)
{
    // The last two rows are the cues in document order, so the unlabelled bleep is second to last
    // and the labelled blur is last.
    const auto rows = paletteCommands(project(kCues), {});
    const PaletteCommand &unlabelled = rows[rows.size() - 2];
    // Without a label the title is the action in capitals with the category in brackets; 12340 ms
    // reads as 12.3s with one decimal, and a missing reason reads None.
    EXPECT_EQ(unlabelled.title, "Jump to BLEEP (profanity)");
    EXPECT_EQ(unlabelled.subtitle, "Timestamp: 12.3s \u2022 Type: audio \u2022 Reason: None");
    EXPECT_EQ(unlabelled.category, "Cues");
    EXPECT_EQ(unlabelled.seekMs, 12340);
    const PaletteCommand &labelled = rows.back();
    EXPECT_EQ(labelled.title, "Poster");
    EXPECT_EQ(labelled.subtitle, "Timestamp: 5.0s \u2022 Type: video \u2022 Reason: Logo");
}

TEST(CommandPalette, QueryMatchesTitleOrSubtitleAsPlainText)
{
    const auto rows = paletteCommands(project(kCues), {});
    struct Case
    {
        std::string query;
        std::vector<std::string> expected;
    };
    // Matching is by literal text against title and subtitle, so "j-k-l" finds the shortcuts row
    // through its wording while "(.*" finds nothing.
    const Case cases[] = {
        {"12.3", {"cue-a"}},      // the cue's start through its subtitle
        {"  POSTER ", {"cue-b"}}, // trimmed, any case
        {"navigation", {}},       // the category is not searched
        {"ffmpeg", {"ffmpeg-export"}},
        {"(.*", {}},                  // no pattern syntax
        {std::string(5000, 'x'), {}}, // a very long query just filters
        {"j-k-l", {"shortcuts"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.substr(0, 20));
        EXPECT_EQ(ids(filterPalette(rows, c.query)), c.expected);
    }
    // A query of only spaces trims to empty and keeps every row.
    EXPECT_EQ(filterPalette(rows, "   ").size(), rows.size());
    EXPECT_EQ(paletteEmptyText("zzz"), "No matching commands or cues found for \"zzz\".");
}

TEST(CommandPalette, SelectionWrapsAtBothEnds)
{
    struct Case
    {
        int index, count, step, expected;
    };
    // Traced wraps: index 2 of 3 stepped by +1 gives 0, and index 0 stepped by -1 gives 2; with no
    // rows the selection stays at 0 in either direction.
    for (const Case &c : {Case{0, 3, 1, 1}, Case{2, 3, 1, 0}, Case{0, 3, -1, 2}, Case{1, 3, -1, 0},
                          Case{0, 0, 1, 0}, Case{0, 0, -1, 0}}) {
        EXPECT_EQ(stepPaletteSelection(c.index, c.count, c.step), c.expected)
            << c.index << " of " << c.count << " by " << c.step;
    }
}

} // namespace
