/*
 * Tests the sync edits behind the sync dialog. Each takes a line list and returns new lines, most
 * with a banner message. Snaps print the shift in seconds with its sign and two decimals, and
 * nudges hold times between 0 and the film's end. Added lines are slotted by start time, and
 * censoring turns flagged lines into padded bleep cues in time order.
 */
#include "ui/subtitles/core/syncedits.h"

#include <gtest/gtest.h>

using namespace veilcast::subtitles;

namespace {

// Shared lines: "a" starts at 10000 and "b" at 20000.
const SubtitleList kLines = {{"a", 10000, 12000, "First"}, {"b", 20000, 21000, "Second"}};

TEST(SyncEdits, SnappingShiftsEveryLineByThePlayheadsDistanceWithItsSign)
{
    // The playhead at 12345.6 minus "a"'s start of 10000 gives +2345.6 ms. This is shown as +2.35s
    // and added to every line.
    const auto later = snapToPlayhead(kLines, "a", 12345.6, 0);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->message, "Shifted all subtitles by +2.35s to match playhead!");
    EXPECT_DOUBLE_EQ(later->lines[0].startMs, 12345.6) << "the playhead's fraction is kept";
    EXPECT_DOUBLE_EQ(later->lines[1].startMs, 22345.6);

    // Snapping "b" from 20000 to 15000 moves everything by -5000 ms.
    const auto earlier = snapToPlayhead(kLines, "b", 15000, 0);
    EXPECT_EQ(earlier->message, "Shifted all subtitles by -5.00s to match playhead!");
    EXPECT_FALSE(snapToPlayhead(kLines, "gone", 0, 0)) << "no selected line, no shift";
}

TEST(SyncEdits, NudgesKeepTimesValidAtBothEndsOfTheFilm)
{
    // The start would fall to -50 and is held at 0, while the end keeps a valid time.
    const SyncEdit back = nudgeSubtitles({{"x", 50, 1050, "t"}}, -100, 0);
    EXPECT_EQ(back.message, "Nudged subtitles by -100ms");
    EXPECT_EQ(back.lines[0].startMs, 0);
    EXPECT_GE(back.lines[0].endMs, 100);

    // The film is 21500 ms long, so "b"'s end of 21000 + 1000 is held at 21500.
    const SyncEdit on = nudgeSubtitles(kLines, 1000, 21500);
    EXPECT_EQ(on.message, "Nudged subtitles by +1000ms");
    EXPECT_EQ(on.lines[1].endMs, 21500) << "ends stay inside the film";
    EXPECT_LT(on.lines[1].startMs, on.lines[1].endMs);

    // Pushed wholly past the end, a line still ends after it starts.
    const SyncEdit past = nudgeSubtitles(kLines, 1000, 5000);
    for (const SubtitleCue &line : past.lines) {
        EXPECT_LE(line.endMs, 5000);
        EXPECT_LT(line.startMs, line.endMs);
    }
}

TEST(SyncEdits, TheShiftFieldReadsTheIntegerItsTextBeginsWith)
{
    // Only leading whitespace, an optional sign and the digits after it count. A value beyond
    // range is held at 86400000, the milliseconds in a day.
    const std::pair<const char *, int> cases[]
        = {{"abc", 0},       {"", 0},     {"250", 250},
           {"-100ms", -100}, {" 42", 42}, {"+7", 7},
           {"1e3", 1},       {"-", 0},    {"99999999999999999999", 86400000}};
    for (const auto &[text, amount] : cases)
        EXPECT_EQ(leadingInteger(text), amount) << text;
}

TEST(SyncEdits, AddedLinesFollowLinesWithTheSameStartAndStayInsideTheFilm)
{
    // The start 10000.4 becomes 10000, equal to "a"'s start, so the new line goes after "a". It
    // lasts 3000 ms and gets the id "sub-" plus the number given.
    const AddedLine added = addLineAtPlayhead(kLines, 10000.4, 77, 0);
    EXPECT_EQ(added.id, "sub-77");
    ASSERT_EQ(added.lines.size(), 3u);
    EXPECT_EQ(added.lines[0].id, "a");
    EXPECT_EQ(added.lines[1].id, "sub-77");
    EXPECT_EQ(added.lines[1].startMs, 10000);
    EXPECT_EQ(added.lines[1].endMs, 13000);
    EXPECT_EQ(added.lines[1].text, "New subtitle dialogue line");

    // A line added at the film's end keeps its end at 60000 and starts earlier, so it still has
    // length.
    const AddedLine atEnd = addLineAtPlayhead({}, 60000, 78, 60000);
    EXPECT_EQ(atEnd.lines[0].endMs, 60000);
    EXPECT_LT(atEnd.lines[0].startMs, 60000);
}

TEST(SyncEdits, DeletingTheSelectedLineSelectsTheFirstNotItsNeighbour)
{
    const SubtitleList three = {{"a", 0, 1, ""}, {"b", 2, 3, ""}, {"c", 4, 5, ""}};
    // Deleting the selected "c" selects "a", and deleting "c" while "b" is selected keeps "b".
    // Deleting the only line leaves no selection.
    EXPECT_EQ(deleteLine(three, "c", std::string("c")).selectedId, "a");
    EXPECT_EQ(deleteLine(three, "c", std::string("b")).selectedId, "b");
    EXPECT_FALSE(deleteLine({{"a", 0, 1, ""}}, "a", std::string("a")).selectedId);
    EXPECT_EQ(withLineText(three, "b", "edited")[1].text, "edited");
}

TEST(SyncEdits, AnchorChoicesShowSixteenCharacters)
{
    // Line numbers are 1-based. The text is cut to 16 characters counted as code points rather
    // than bytes, and "..." is added even to short text.
    EXPECT_EQ(anchorChoiceText(0, "Damn it, we need to extract"), "Line 1: \"Damn it, we need...\"");
    EXPECT_EQ(anchorChoiceText(4, "Déjà vu, übermäßig schön"), "Line 5: \"Déjà vu, übermäß...\"");
    EXPECT_EQ(anchorChoiceText(1, "Hi"), "Line 2: \"Hi...\"");
}

TEST(SyncEdits, CensoringFromSubtitlesMakesBleepsInTimeOrder)
{
    // Listed out of order: the scan reads the lines as written, sorted by time.
    const SubtitleList lines = {{"late", 30000, 31000, "Damn it!"},
                                {"early", 1000, 2000, "What the hell"},
                                {"clean", 5000, 6000, "Fine."}};
    // A bleep starts 50 ms before a flagged line and ends 100 ms after it: "early" gives 950 and
    // "late" ends at 31100. The clean line yields no bleep.
    const SubtitleCensor censor = censorFromSubtitles(lines, 5);
    EXPECT_EQ(censor.message, "Created 2 audio bleep cues from subtitles!");
    ASSERT_EQ(censor.cues.size(), 2u);
    EXPECT_EQ(censor.cues[0].startMs(), 950);
    EXPECT_EQ(censor.cues[0].action(), "bleep");
    EXPECT_EQ(censor.cues[1].endMs(), 31100);
    EXPECT_EQ(censorFromSubtitles({}, 5).message, "No profanity found in current subtitles.");
}

TEST(SyncEdits, DriftFixReportsSuccessEvenWhenItsGuardsLeaveTheLines)
{
    const SyncEdit same = applyDriftFix(kLines, {0, 1000}, {0, 5000}, 0);
    EXPECT_EQ(same.lines, kLines);
    EXPECT_EQ(same.message, "2-point drift calibration applied successfully!");
    const SyncEdit moved = applyDriftFix(kLines, {0, 11000}, {1, 22000}, 0);
    EXPECT_EQ(moved.lines[0].startMs, 11000);
    EXPECT_EQ(moved.lines[1].startMs, 22000);
}

} // namespace
