#include "ui/subtitles/core/retime.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace veilcast::subtitles;

namespace {

using Times = std::vector<std::pair<double, double>>;

Times times(const SubtitleList &cues)
{
    Times out;
    for (const auto &cue : cues)
        out.emplace_back(cue.startMs, cue.endMs);
    return out;
}

SubtitleList make(const Times &spans)
{
    SubtitleList cues;
    for (std::size_t i = 0; i < spans.size(); ++i)
        cues.push_back(
            {"sub-" + std::to_string(i), spans[i].first, spans[i].second, "line " + std::to_string(i)});
    return cues;
}

TEST(Shift, ClampsStartAndEndIndependently)
{
    const struct
    {
        std::pair<double, double> line;
        double offset;
        std::pair<double, double> expected;
    } cases[] = {
        {{1000, 1050}, -1500, {0, 100}},
        {{1000, 3000}, 250, {1250, 3250}},
        {{5000, 90000}, -10000, {0, 80000}},
        {{1000, 2000}, 0.5, {1000.5, 2000.5}}, // the playhead's fraction is kept; writers drop it
    };
    for (const auto &c : cases) {
        const auto shifted = shiftSubtitles(make({c.line}), c.offset);
        EXPECT_EQ(times(shifted), Times{c.expected}) << c.offset;
        EXPECT_EQ(shifted[0].id, "sub-0");
        EXPECT_EQ(shifted[0].text, "line 0");
    }
}

TEST(RetimeTwoPoint, CorrectsOffsetAndSpeed)
{
    const auto cues = make({{10000, 12000}, {20000, 22000}, {30000, 32000}});
    const auto retimed = retimeTwoPoint(cues, {0, 11000}, {2, 33000});
    EXPECT_EQ(times(retimed), (Times{{11000, 13200}, {22000, 24200}, {33000, 35200}}));
    EXPECT_EQ(retimed[1].id, "sub-1");

    // Frame-rate change 25 -> 23.976 with a lead-in: lines outside the anchors follow the same line.
    const auto film = make({{1000, 2000}, {41000, 43000}, {80000, 81000}, {120000, 121500}});
    const double scale = 25 / 23.976;
    const auto slowed = retimeTwoPoint(film, {1, 41000 * scale + 500}, {2, 80000 * scale + 500});
    EXPECT_EQ(times(slowed)[0], std::make_pair(1543.0, 2586.0));
    EXPECT_EQ(times(slowed)[3], std::make_pair(125625.0, 127189.0));
}

TEST(RetimeTwoPoint, RoundsHalvesUpAndKeepsAHundredMilliseconds)
{
    // scale 0.5, offset 0: starts 1 and 3 land on 0.5 and 1.5.
    const auto halved = retimeTwoPoint(make({{0, 1000}, {1, 2}, {2, 3}, {3, 10003}}), {0, 0}, {2, 1});
    EXPECT_EQ(times(halved), (Times{{0, 500}, {1, 101}, {1, 101}, {2, 5002}}));
    // Targets running backwards: a negative scale leaves every line 100 ms long.
    const auto reversed
        = retimeTwoPoint(make({{1000, 5000}, {2000, 3000}, {3000, 9000}}), {0, 9000}, {1, 8000});
    EXPECT_EQ(times(reversed), (Times{{9000, 9100}, {8000, 8100}, {7000, 7100}}));
    // Starts pushed before zero stay at zero.
    const auto early = retimeTwoPoint(make({{1000, 2000}, {5000, 6000}}), {0, -3000}, {1, 1000});
    EXPECT_EQ(times(early), (Times{{0, 1000}, {1000, 2000}}));
}

TEST(RetimeTwoPoint, UnusableAnchorsLeaveTheListAsItIs)
{
    const auto cues = make({{1000, 2000}, {1000, 3000}, {4000, 5000}});
    const std::pair<RetimeAnchor, RetimeAnchor> cases[] = {
        {{0, 500}, {0, 9000}},  // same line
        {{0, 500}, {3, 9000}},  // past the end
        {{-1, 500}, {2, 9000}}, // before the start
        {{0, 500}, {1, 9000}},  // two lines with the same start
    };
    for (const auto &[a, b] : cases)
        EXPECT_EQ(retimeTwoPoint(cues, a, b), cues) << a.index << " " << b.index;
}

} // namespace

TEST(RetimeFrameRate, ConvertsBetweenReleaseRates)
{
    const SubtitleList lines{{"a", 0, 2000, "x"}, {"b", 3600000, 3602000, "y"}};
    const struct
    {
        double from, to;
        double hourStart, hourEnd; // where the line at one hour lands
    } cases[] = {
        {24, 25, 3456000, 3457920},             // sped up for television: 24/25 of every time
        {25, 24, 3750000, 3752083},             // and back
        {24000.0 / 1001, 24, 3596404, 3598402}, // 23.976 → 24
        {30, 30000.0 / 1001, 3603600, 3605602}, // 30 → 29.97
    };
    for (const auto &c : cases) {
        const SubtitleList out = retimeFrameRate(lines, c.from, c.to);
        EXPECT_EQ(out[0].startMs, 0) << c.from << " → " << c.to;
        EXPECT_EQ(out[1].startMs, c.hourStart) << c.from << " → " << c.to;
        EXPECT_EQ(out[1].endMs, c.hourEnd) << c.from << " → " << c.to;
        EXPECT_EQ(out[1].id, "b");
    }
    EXPECT_EQ(retimeFrameRate(lines, 0, 25), lines);
    // Every offered conversion comes with its way back, labelled as the panel shows it.
    const auto offered = frameRateConversions();
    ASSERT_EQ(offered.size(), 8u);
    EXPECT_EQ(offered[0].label, "23.976 → 24");
    EXPECT_EQ(offered[1].label, "24 → 23.976");
    EXPECT_EQ(offered[7].label, "30 → 29.97");
}
