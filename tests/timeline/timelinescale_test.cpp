/*
 * Tests the scale math that the timeline widgets are built on. It covers ruler ticks and their
 * labels, clock text, wheel and key zoom steps with their limits, mapping between x and time, and
 * keeping the pointer's time fixed while zooming. It also covers the zoom bar thumb, and snap
 * points with their threshold, tie rule and trim exclusion.
 */
#include "ui/timeline/core/timelinescale.h"
#include "ui/timeline/core/timelinesnap.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::timeline;

namespace {

// Keeps only the labels of major ticks, since minor ticks carry none worth comparing.
std::vector<std::string> labels(const std::vector<RulerTick> &ticks)
{
    std::vector<std::string> out;
    for (const RulerTick &tick : ticks)
        if (tick.isMajor)
            out.push_back(tick.label);
    return out;
}

TEST(TimelineScale, RulerStepsAndLabelsFollowTheScale)
{
    // No media: one second laid out over 1000 px.
    const auto empty = computeRulerTicks(effectiveDuration(0), 1000, 1, 0);
    ASSERT_EQ(empty.size(), 21u); // every 50 ms from 0 to 1000
    EXPECT_EQ(empty[1].ms, 50);
    EXPECT_FALSE(empty[1].isMajor);
    // Majors fall every 100 ms and are labelled in tenths of a second, with minor ticks at 50 ms
    // between them.
    EXPECT_EQ(labels(empty).front(), "00:00.0");
    EXPECT_EQ(labels(empty)[1], "00:00.1");
    EXPECT_EQ(labels(empty).back(), "00:01.0");
    EXPECT_EQ(empty.back().percent, 100);

    // Two hours at zoom 1 over 1200 px: ten-minute majors in fifths.
    const auto film = computeRulerTicks(7200000, 1200, 1, 0);
    // 600000 ms is ten minutes. Labels switch to an hour field once they reach one hour.
    EXPECT_EQ(rulerMajorStep(7200000, 1200), 600000);
    const std::vector<std::string> want{"00:00",    "10:00",    "20:00",    "30:00",    "40:00",
                                        "50:00",    "01:00:00", "01:10:00", "01:20:00", "01:30:00",
                                        "01:40:00", "01:50:00", "02:00:00"};
    EXPECT_EQ(labels(film), want);
    // Minor ticks split each ten-minute major into fifths: 120000 ms.
    EXPECT_EQ(film[1].ms, 120000);

    // Beyond the table: whole hours, rounded up.
    EXPECT_EQ(rulerMajorStep(36000000, 300), 3 * 3600000);

    // Only ticks near the visible part: a two-hour film at zoom 256 stays small.
    const auto deep = computeRulerTicks(7200000, 1200, 256, 150000);
    // Ticks are limited to around the visible window. With the view scrolled to 150000 px, the
    // first tick is past 0.
    EXPECT_LT(deep.size(), 200u);
    EXPECT_GT(deep.front().ms, 0);
}

TEST(TimelineScale, LabelsAndClocks)
{
    const struct
    {
        double ms, step;
        const char *label;
    } cases[] = {{1025, 25, "00:01.025"},     {1200, 100, "00:01.2"}, {3723500, 500, "1:02:03.5"},
                 {3723000, 1000, "01:02:03"}, {-5, 25, "00:00.000"},  {59999.9, 25, "00:59.999"}};
    // The precision of a label follows the step: 25 ms gives three decimals, 100 ms one and whole
    // seconds none. Hours appear only from one hour. A negative time shows as zero, and 59999.9 is
    // cut to 59.999, not rounded up.
    for (const auto &c : cases)
        EXPECT_EQ(formatRulerLabel(c.ms, c.step), c.label) << c.ms;
    // 65432 ms shows as 01:05, with minutes and seconds only. Past an hour the hour field is not
    // zero-padded.
    EXPECT_EQ(formatClock(65432), "01:05");
    EXPECT_EQ(formatClock(3723000), "1:02:03");
    EXPECT_EQ(formatClock(-1), "00:00");
}

TEST(TimelineScale, ZoomStepsAndLimits)
{
    double zoom = 1;
    std::vector<double> steps;
    // A delta of -1 is a wheel-up step. Each value matches the previous one times 1.25 rounded to
    // one decimal, e.g. 2.5 becomes 3.125, then 3.1.
    for (int i = 0; i < 14; ++i)
        steps.push_back(zoom = wheelZoom(zoom, -1, 64));
    EXPECT_EQ(steps,
              (std::vector<double>{1.3, 1.6, 2, 2.5, 3.1, 3.9, 4.9, 6.1, 7.6, 9.5, 11.9, 14.9, 18.6, 23.3}));
    EXPECT_EQ(wheelZoom(1, 1, 64), 1) << "wheel down at zoom 1 stays";
    EXPECT_EQ(wheelZoom(64, -1, 64), 64) << "wheel up at the limit stays";
    // The zoom limit rises with length: 64 for ten minutes, 128 up to exactly one hour, and 256
    // beyond it.
    EXPECT_EQ(maxZoom(3600001), 256);
    EXPECT_EQ(maxZoom(3600000), 128);
    EXPECT_EQ(maxZoom(600000), 64);
    EXPECT_EQ(zoomOut(1.2), 1);
    // A key zoom-in from 2 gives 2.66. From 60 it would pass the limit of 64, so it stops at 64.
    EXPECT_DOUBLE_EQ(zoomIn(2, 64), 2.66);
    EXPECT_EQ(zoomIn(60, 64), 64);
    // x below 0 clamps to time 0. 1000 px of 2000 px content over 60000 ms maps to 30000, and back
    // again.
    EXPECT_EQ(xToTime(-20, 60000, 2000), 0);
    EXPECT_EQ(xToTime(1000, 60000, 2000), 30000);
    EXPECT_EQ(timeToX(30000, 60000, 2000), 1000);
}

TEST(TimelineScale, TheTimeUnderThePointerStaysUnderItWhenZooming)
{
    // 1000 px wide content at zoom 1, pointer at 250 px: after zooming to 2.5x that time (a
    // quarter of the film) is still under the pointer.
    const double scroll = scrollAfterZoom(0, 250, 1000, 2500);
    EXPECT_DOUBLE_EQ((scroll + 250) / 2500, 0.25);
    // Pointer at 500 + 100 = 600 of 2000 px is 30 %. At 4000 px that is 1200, minus the 100 px
    // pointer offset gives a scroll of 1100.
    EXPECT_DOUBLE_EQ(scrollAfterZoom(500, 100, 2000, 4000), 1100);
    const VisibleRange range = visibleRange(1100, 4000, 1000);
    // The visible part as fractions of the content: 1100/4000 = 0.275 to (1100 + 1000)/4000 =
    // 0.525.
    EXPECT_DOUBLE_EQ(range.start, 0.275);
    EXPECT_DOUBLE_EQ(range.end, 0.525);
    // The end is capped at 1 when the viewport is wider than the content.
    EXPECT_EQ(visibleRange(0, 800, 1000).end, 1);
}

TEST(TimelineScale, ZoomBarThumb)
{
    const ScrollThumb whole = scrollThumb(1000, 1000, 0);
    EXPECT_EQ(whole.widthPercent, 100);
    EXPECT_EQ(whole.leftPercent, 0);
    EXPECT_EQ(scrollForTrackClick(500, 1000, 100, 0), 0) << "nothing scrolls: the click does nothing";
    const ScrollThumb far = scrollThumb(1000, 100000, 99000);
    // The viewport is 1 % of the content, but the thumb is widened to 4 %. The left position
    // leaves room for that width at the far end.
    EXPECT_EQ(far.widthPercent, 4) << "never thinner than 4 %";
    EXPECT_EQ(far.leftPercent, 96);
    // A click in the middle of the track scrolls to half the 3000 px maximum; a click at 0 scrolls
    // to 0.
    EXPECT_DOUBLE_EQ(scrollForTrackClick(500, 1000, 25, 3000), 1500);
    EXPECT_EQ(scrollForTrackClick(0, 1000, 25, 3000), 0);
    // With a 25 % thumb, 750 px of the 1000 px track map to the 3000 px scroll range. A 75 px drag
    // adds 300 to the starting 1000. Any larger drag clamps at 3000.
    EXPECT_DOUBLE_EQ(scrollForThumbDrag(1000, 75, 1000, 25, 3000), 1300);
    EXPECT_EQ(scrollForThumbDrag(1000, 9999, 1000, 25, 3000), 3000);
    // With a 100 % thumb there is no track left to drag along, so the starting scroll comes back
    // unchanged.
    EXPECT_EQ(scrollForThumbDrag(1000, 50, 1000, 100, 3000), 1000) << "no usable track: ignored";
}

TEST(TimelineSnap, NearestPointWithinTheThresholdEarlierOnATie)
{
    const std::vector<model::Cue> cues{
        model::Cue::make("a", "skip", "skip", 1000, 2000, "gore", "low"),
        model::Cue::make("dragged", "skip", "skip", 1500, 1600, "gore", "low")};
    const subtitles::SubtitleList lines{{"s1", 3000, 3500, "hi"}};
    // The dragged cue is left out of the points. In 800 and out 1200 are added after the playhead
    // at 5000, then the other cue's edges and the subtitle line's edges.
    auto points = collectSnapPoints(5000, cues, lines, std::string("dragged"), 800, 1200);
    std::vector<std::string> kinds;
    for (const SnapPoint &point : points)
        kinds.push_back(point.label);
    EXPECT_EQ(kinds, (std::vector<std::string>{"playhead", "in_point", "out_point", "cue_start", "cue_end",
                                               "subtitle_start", "subtitle_end"}));

    // 900 is 100 from the in point (800) and from the cue start (1000): the in point is earlier.
    SnapResult tie = findSnap(900, points, 150);
    EXPECT_EQ(tie.snappedMs, 800);
    EXPECT_EQ(tie.snapLineMs, 800);
    // 1190 is 10 ms from the out point at 1200, within the 50 ms threshold, so it snaps.
    EXPECT_EQ(findSnap(1190, points, 50).snappedMs, 1200);
    SnapResult none = findSnap(4200, points, 100);
    EXPECT_EQ(none.snappedMs, 4200);
    EXPECT_FALSE(none.snapLineMs);

    // A start edge trimmed from the playhead does not stick back to it near where it started.
    const double threshold = snapThreshold(60000, 6000); // 100 ms
    EXPECT_EQ(threshold, 100);
    // The exclusion zone is 1.5 times the threshold: 150 ms here.
    EXPECT_EQ(trimExclusion(threshold), 150);
    auto trimming = collectSnapPoints(5000, {}, {}, std::nullopt, std::nullopt, std::nullopt, 5000,
                                      trimExclusion(threshold));
    // 5060 is 60 ms from the playhead at 5000, where the trim began. That is inside the 150 ms
    // exclusion, so no snap line appears.
    EXPECT_EQ(findSnap(5060, trimming, threshold).snapLineMs, std::nullopt);
}

} // namespace
