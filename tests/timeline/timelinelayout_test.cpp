/*
 * Tests the layout helpers that need no widget. Rows are built in simple and pro modes with their
 * heights, tops and cue indices, and rows are hit-tested by y. A cue added from the timeline gets
 * its span from the in/out points or from the playhead. The spoken names and tooltips of blocks
 * and keyframes are checked as text.
 */
#include "ui/timeline/core/timelinelayout.h"
#include "ui/timeline/core/timelinerange.h"
#include "ui/timeline/core/timelinerows.h"

#include <gtest/gtest.h>

namespace veilcast::timeline {
namespace {

// The span defaults to 0–1000 ms, so tests that only classify cues need not pass times. Category
// and severity are fixed.
model::Cue cue(const std::string &id, const std::string &type, const std::string &action, double start = 0,
               double end = 1000)
{
    return model::Cue::make(id, type, action, start, end, "profanity", "high");
}

// The pro placeholder row has an empty key. It is shown as "placeholder" so the whole row list
// compares as one vector of strings.
std::vector<std::string> keys(const std::vector<TimelineRow> &rows)
{
    std::vector<std::string> out;
    for (const TimelineRow &row : rows)
        out.push_back(row.key.empty() ? "placeholder" : row.key);
    return out;
}

TEST(TimelineLayout, rowsStackInOrderWithTheirHeightsAndTheSubtitlesRowOnlyWithLines)
{
    const std::vector<model::Cue> cues = {cue("a", "audio", "duck"), cue("b", "video", "blur")};
    // The second argument is the subtitle line count. At 0 there is no subtitles row, leaving the
    // five fixed rows.
    const auto simple = buildTimelineRows(cues, 0, false);
    EXPECT_EQ(keys(simple),
              (std::vector<std::string>{"video", "audio", "simple-visual", "simple-audio", "simple-skip"}));
    // The first row is 36 px and the rest 40 px, so index 2 starts at 76 and five rows total 196.
    EXPECT_EQ(simple[2].top, 36 + 40);
    EXPECT_EQ(rowsHeight(simple), 36 + 4 * 40);
    // A ducking audio cue only in the audio row.
    EXPECT_EQ(simple[3].cues, (std::vector<std::size_t>{0}));
    // The video blur is cue index 1, so it is the only entry in the simple-visual row.
    EXPECT_EQ(simple[2].cues, (std::vector<std::size_t>{1}));

    const auto withLines = buildTimelineRows(cues, 3, false);
    ASSERT_EQ(withLines[2].kind, RowKind::Subtitles);
    // With three lines, a 32 px subtitles row is inserted at index 2 and keeps the line count in
    // count.
    EXPECT_EQ(withLines[2].height, 32);
    EXPECT_EQ(withLines[2].count, 3u);
    // Row bounds are half-open: y 107 is the last pixel of the subtitles row (76 to 108), and y
    // 108 is the next row.
    EXPECT_EQ(rowAt(withLines, 36 + 40 + 31), 2);
    EXPECT_EQ(rowAt(withLines, 36 + 40 + 32), 3);
    // Any y above the first row or at or past the total height hits no row and returns -1.
    EXPECT_EQ(rowAt(withLines, -1), -1);
    EXPECT_EQ(rowAt(withLines, rowsHeight(withLines)), -1);
}

TEST(TimelineLayout, theProModeHasALayerRowPerCueOrThePlaceholder)
{
    const std::vector<model::Cue> cues
        = {cue("b1", "video", "blur"), cue("m1", "audio", "bleep"), cue("b2", "video", "blur")};
    const auto pro = buildTimelineRows(cues, 0, true);
    // Layer rows follow the visual cues and then the audio ones, so b2 comes before m1 even though
    // m1 is earlier in the cue list.
    EXPECT_EQ(keys(pro), (std::vector<std::string>{"video", "audio", "b1", "b2", "m1"}));
    EXPECT_EQ(pro[4].switches,
              (std::vector<RowSwitch>{RowSwitch::Bypass, RowSwitch::Lock, RowSwitch::Delete}));
    EXPECT_EQ(rowModeCount(cues, true), "3 Layers");
    EXPECT_EQ(rowModeCount(cues, false), "3 Cues");
    // With no cues, pro mode still shows a single placeholder row under the two fixed rows.
    EXPECT_EQ(keys(buildTimelineRows({}, 0, true)),
              (std::vector<std::string>{"video", "audio", "placeholder"}));
}

TEST(TimelineRange, cuesAddedFromTheTimelineUseTheRangeOrThePlayhead)
{
    struct Case
    {
        std::string kind;
        std::optional<double> in, out;
        double playhead;
        AddedCueSpan expected;
    };
    const double d = 10000;
    // Reversed points are ordered, giving 2000–5000 and clearing them. Points 50 ms apart, or a
    // missing point, fall back to the playhead. With the playhead, skip gets 4000 ms here, blur
    // 2000 and bleep 2000, each clipped to the 10 s end. A playhead past the end gives an empty
    // span, not an inverted one.
    const Case cases[] = {
        {"skip", 5000, 2000, 0, {2000, 5000, true}},
        {"blur", 1000, 1050, 3000, {3000, 5000, false}}, // 50 ms is no range
        {"skip", std::nullopt, 4000, 3000, {3000, 7000, false}},
        {"bleep", std::nullopt, std::nullopt, 9500, {9500, 10000, false}},
        {"blur", std::nullopt, std::nullopt, 12000, {10000, 10000, false}}, // never inverted
    };
    for (const Case &c : cases) {
        const AddedCueSpan span = addedCueSpan(c.kind, c.in, c.out, c.playhead, d);
        EXPECT_EQ(span.startMs, c.expected.startMs) << c.kind << " at " << c.playhead;
        EXPECT_EQ(span.endMs, c.expected.endMs) << c.kind << " at " << c.playhead;
        EXPECT_EQ(span.clearsPoints, c.expected.clearsPoints) << c.kind << " at " << c.playhead;
    }
    // The bar text shows the absolute distance between the points, 3000 ms as 3.0s, whatever their
    // order.
    EXPECT_EQ(rangeBarText(5000, 2000), "Range 3.0s:");
}

TEST(TimelineRows, blocksHaveSpokenNamesAndSubtitleTexts)
{
    model::Cue named = cue("a", "audio", "bleep", 12000, 15500);
    // The name joins the type, the action and the category, with both times as hours, minutes,
    // seconds and milliseconds.
    EXPECT_EQ(cueAccessibleName(named), "Audio cue, bleep: profanity, 00:00:12.000 to 00:00:15.500");
    // 1250 ms rounds to one decimal, shown as 1.3s.
    EXPECT_EQ(subtitleBlockTooltip("Hi there", 1000, 2250), "Subtitle: \"Hi there\" (1.3s)");
    EXPECT_EQ(keyframeTooltip(12500), "Keyframe at 12.50s (Click to seek)");
}

} // namespace
} // namespace veilcast::timeline
