/*
 * Checks the helpers behind the transport bar's hover preview: the time label, the card size taken
 * from the video's aspect, the card's horizontal placement with its arrow, the aspect label, and
 * the cue badges for the hovered time. Every test is a table of independent cases compared field
 * by field.
 */
#include "ui/playback/overlays/transportformat.h"

#include <gtest/gtest.h>

using namespace veilcast::playback;
using veilcast::model::Cue;
using veilcast::model::Json;

namespace {

TEST(TransportFormat, PreviewTime)
{
    struct Case
    {
        double ms;
        const char *text;
    };
    // Times show as mm:ss, or as hh:mm:ss from one hour on, with hours uncapped. Seconds are
    // truncated (61000.9 gives 01:01), and negative times show as zero.
    const Case cases[]
        = {{59999, "00:59"},   {3600000, "01:00:00"}, {-5, "00:00"},         {0, "00:00"},
           {61000.9, "01:01"}, {3599999, "59:59"},    {3723004, "01:02:03"}, {360000000, "100:00:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatPreviewTime(c.ms), c.text) << c.ms;
}

TEST(TransportFormat, CardSizeKeepsTheVideoAspect)
{
    struct Case
    {
        double videoWidth;
        double videoHeight;
        double target;
        PreviewCardSize size;
    };
    // The width is the target clamped (50 becomes 100, 900 becomes 480). The height is width ×
    // height / width of the video, rounded half up; the height itself is not clamped. A zero
    // dimension falls back to 16:9, as in 1920x1080: 180 × 1080 / 1920 = 101.25, which gives 101.
    const Case cases[] = {
        {1920, 1080, 180, {180, 101}},                              // 101.25
        {1080, 1920, 180, {180, 320}},                              // portrait
        {0, 1080, 180, {180, 101}},                                 // unknown size: 16:9
        {1920, 0, 180, {180, 101}},    {1440, 1080, 50, {100, 75}}, // target below the range
        {1000, 1000, 900, {480, 480}},                              // and above it
        {700, 100, 180, {180, 26}},                                 // 25.71
        {720, 100, 180, {180, 25}},                                 // exactly 25
        {1600, 100, 180, {180, 11}},                                // 11.25
        {800, 100, 180, {180, 23}},                                 // 22.5 rounds up
    };
    for (const auto &c : cases)
        EXPECT_EQ(computePreviewCardSize(c.videoWidth, c.videoHeight, c.target), c.size)
            << c.videoWidth << "x" << c.videoHeight << " target " << c.target;
    // With no target given, 180 is used.
    EXPECT_EQ(computePreviewCardSize(1920, 1080), (PreviewCardSize{180, 101})) << "target 180 by default";
}

TEST(TransportFormat, CardPlacementStaysInsideTheBarAndTheArrowFollowsTheSpot)
{
    struct Case
    {
        double hoverX;
        double containerWidth;
        double cardWidth;
        int left;
        double arrow;
    };
    // left = hoverX − cardWidth / 2, clamped between margin and containerWidth − cardWidth −
    // margin, then rounded half up; the margin defaults to 8. When the upper bound falls below the
    // margin, the margin wins. The arrow is (hoverX − unrounded left) / cardWidth × 100, held to
    // 10 to 90. For example, 50 over 100: left 8, arrow 42 / 180 = 23.33 %. A width of zero or
    // less gives left 0 and arrow 50.
    const Case cases[] = {
        {20, 1000, 180, 8, 10},                // near the left end: arrow held at 10 %
        {500, 1000, 180, 410, 50},             // centred
        {995, 1000, 180, 812, 90},             // near the right end: arrow held at 90 %
        {50, 100, 180, 8, 23.333333333333332}, // a bar narrower than the card: margin wins
        {150, 1000, 180, 60, 50},              // 150 - 90
        {120.4, 1000, 180, 30, 50},            // left 30.4 rounds to 30, arrow from 30.4
        {120.5, 1000, 180, 31, 50},            // left 30.5 rounds up
        {300, 0, 180, 0, 50},                  // no width yet
        {300, -5, 180, 0, 50},
    };
    for (const auto &c : cases) {
        const PreviewCardPlacement placement
            = computePreviewCardPlacement(c.hoverX, c.containerWidth, c.cardWidth);
        EXPECT_EQ(placement.left, c.left) << c.hoverX << " over " << c.containerWidth;
        EXPECT_DOUBLE_EQ(placement.arrowPercent, c.arrow) << c.hoverX << " over " << c.containerWidth;
    }
    // With a margin of 30, the clamped left becomes 30 instead of 8.
    EXPECT_EQ(computePreviewCardPlacement(20, 1000, 180, 30).left, 30) << "the margin is a parameter";
}

TEST(TransportFormat, AspectText)
{
    struct Case
    {
        int width;
        int height;
        const char *text;
    };
    // The label is width / height rounded to two decimals with trailing zeros dropped, so 2048 /
    // 858 = 2.387 gives "2.39" and 1000 / 500 gives "2". Either side zero or negative gives
    // "16:9".
    const Case cases[] = {{1920, 1080, "1.78:1"}, {1080, 1920, "0.56:1"}, {1000, 500, "2:1"},
                          {1280, 1024, "1.25:1"}, {2048, 858, "2.39:1"},  {640, 480, "1.33:1"},
                          {0, 1080, "16:9"},      {1920, 0, "16:9"},      {-1, -1, "16:9"}};
    for (const auto &c : cases)
        EXPECT_EQ(previewAspectText(c.width, c.height), c.text) << c.width << "x" << c.height;
}

TEST(TransportFormat, BadgesNameTheFirstTwoEnabledCuesCoveringTheTime)
{
    auto cue = [](const char *json) {
        return Cue(Json::parse(json));
    };
    // Cue 0 is disabled and covers 200 ms, which shows that disabled cues are skipped.
    const std::vector<Cue> cues = {
        cue(R"({"type":"skip","action":"skip","startMs":0,"endMs":1000,"enabled":false})"),
        cue(R"({"type":"audio","action":"mute","startMs":500,"endMs":1000})"),
        cue(R"({"type":"video","action":"blur","startMs":1000,"endMs":2000})"),
        cue(R"({"type":"skip","action":"skip","startMs":0,"endMs":3000})"),
        cue(R"({"type":"audio","action":"bleep","startMs":0,"endMs":3000})"),
    };
    using B = PreviewBadge;
    struct Case
    {
        double ms;
        std::vector<PreviewBadge> badges;
    };
    // Badges come from enabled cues whose range holds the time, ends included, in vector order, at
    // most two. The label is the upper-cased action: the skip is amber, the audio MUTE and BLEEP
    // are green, and the video BLUR is purple. At 1000 ms four cues qualify, but only mute and
    // blur are kept.
    const Case cases[] = {
        {200, {B{"SKIP", BadgeTone::Amber}, B{"BLEEP", BadgeTone::Green}}}, // the disabled skip is left out
        {1000,
         {B{"MUTE", BadgeTone::Green}, B{"BLUR", BadgeTone::Purple}}}, // both ends inclusive; two at most
        {2500, {B{"SKIP", BadgeTone::Amber}, B{"BLEEP", BadgeTone::Green}}},
        {3000.5, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(previewBadges(cues, c.ms), c.badges) << c.ms;
}

} // namespace
