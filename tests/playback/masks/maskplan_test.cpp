/*
 * Checks planMasks, which turns a CensorPlan built from cues, a media time and a surface size into
 * PlannedMask entries carrying a kind, an amount, a pixel rectangle, a category and the index of
 * the cue they came from. The helpers parse cues from JSON text, plan them at a time given in
 * milliseconds and reduce a plan to its cue indices. Further cases hold masksActiveAt to agree
 * with whether any mask is planned, and check the caption rules for blackout boxes.
 */
#include "ui/playback/masks/maskplan.h"

#include <gtest/gtest.h>

using namespace veilcast::playback;
using veilcast::model::CensorPlan;
using veilcast::model::Cue;
using veilcast::model::Json;
using veilcast::model::mediaUsFromMs;

namespace {

Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

// With sourceWidth left at 0 the cases below expect the document's strengths unscaled, so a
// blurRadius of 40 stays 40 on a 200-pixel-wide surface.
std::vector<PlannedMask> masksAt(const std::vector<Cue> &cues, double ms, double width, double height,
                                 double sourceWidth = 0)
{
    return planMasks(CensorPlan::build(cues), mediaUsFromMs(ms), width, height, sourceWidth);
}

// Keeps only cueIndex, so a case compares which cues were planned and in what order, not their
// geometry.
std::vector<std::size_t> indices(const std::vector<PlannedMask> &masks)
{
    std::vector<std::size_t> out;
    for (const auto &mask : masks)
        out.push_back(mask.cueIndex);
    return out;
}

TEST(MaskPlan, AppliedVideoCuesBothEndsInclusiveInListOrder)
{
    const std::vector<Cue> cues = {
        cueFrom(R"({"type":"video","action":"blur","startMs":1000,"endMs":2000})"),
        cueFrom(R"({"type":"audio","action":"mute","startMs":0,"endMs":5000})"),
        cueFrom(R"({"type":"video","action":"blackout","startMs":1500,"endMs":3000,"enabled":false})"),
        cueFrom(R"({"type":"video","action":"pixelate","startMs":0,"endMs":1000})"),
        cueFrom(R"({"type":"video","action":"spotlight","startMs":0,"endMs":5000})"),
    };
    struct Case
    {
        double timeMs;
        std::vector<std::size_t> expected;
    };
    // Both ends count: at 1000 the cue spanning 1000..2000 and the one spanning 0..1000 both
    // apply, in list order, while the audio cue, the disabled cue and the spotlight cue never
    // appear.
    const Case cases[] = {{999.9, {3}}, {1000, {0, 3}}, {1500, {0}}, {2000, {0}}, {2000.1, {}}};
    for (const auto &c : cases) {
        EXPECT_EQ(indices(masksAt(cues, c.timeMs, 200, 100)), c.expected) << c.timeMs;
        EXPECT_EQ(masksActiveAt(CensorPlan::build(cues), mediaUsFromMs(c.timeMs)), !c.expected.empty());
    }
}

TEST(MaskPlan, PixelRectanglesAndStrengths)
{
    const std::vector<Cue> cues = {
        cueFrom(R"({"type":"video","action":"blur","startMs":0,"endMs":10,"category":"nudity"})"),
        cueFrom(
            R"({"type":"video","action":"pixelate","startMs":0,"endMs":10,"box":{"x":0.5,"y":0,"w":0.5,"h":0.25}})"),
        cueFrom(
            R"({"type":"video","action":"blur","startMs":0,"endMs":10,"params":{"blurRadius":40,"pixelBlockSize":8}})"),
        cueFrom(
            R"({"type":"video","action":"pixelate","startMs":0,"endMs":10,"params":{"pixelBlockSize":8}})"),
        cueFrom(
            R"({"type":"video","action":"blur","startMs":0,"endMs":10,"box":{"x":0.1,"y":0.1,"w":0,"h":0.5}})"),
        cueFrom(R"({"type":"video","action":"blackout","startMs":0,"endMs":10})"),
    };
    auto plan = masksAt(cues, 5, 200, 100);
    ASSERT_EQ(plan.size(), 5u); // the empty box is left out
    EXPECT_EQ(plan[0].kind, MaskKind::Blur);
    // A cue with no params gets 24 for a blur and, below, 16 for a mosaic; with no box it starts
    // at x 60 and is 40 high on this 200 x 100 surface.
    EXPECT_EQ(plan[0].amount, 24);
    EXPECT_EQ(plan[0].category, "nudity");
    EXPECT_DOUBLE_EQ(plan[0].rect.x, 60);
    EXPECT_DOUBLE_EQ(plan[0].rect.h, 40);
    EXPECT_EQ(plan[1].kind, MaskKind::Pixelate);
    EXPECT_EQ(plan[1].amount, 16);
    // The box is scaled by the surface: x 0.5 of 200 is 100, and h 0.25 of 100 is 25.
    EXPECT_DOUBLE_EQ(plan[1].rect.x, 100);
    EXPECT_DOUBLE_EQ(plan[1].rect.w, 100);
    EXPECT_DOUBLE_EQ(plan[1].rect.h, 25);
    EXPECT_EQ(plan[2].amount, 40); // each action reads only its own key
    EXPECT_EQ(plan[3].amount, 8);
    EXPECT_EQ(plan[4].kind, MaskKind::Blackout);
    // cueIndex keeps the cue's place in the input, 5, even though the dropped zero-width box makes
    // it only the fifth mask.
    EXPECT_EQ(plan[4].cueIndex, 5u);
}

TEST(MaskPlan, StrengthsAreSourcePixelsScaledToTheSurface)
{
    const std::vector<Cue> cues = {
        cueFrom(R"({"type":"video","action":"blur","startMs":0,"endMs":10,"params":{"blurRadius":20}})"),
        cueFrom(
            R"({"type":"video","action":"pixelate","startMs":0,"endMs":10,"params":{"pixelBlockSize":16}})"),
    };
    // A 1920-pixel picture shown 480 pixels wide: a quarter of every strength.
    const auto small = masksAt(cues, 5, 480, 270, 1920);
    // 20 × 480 / 1920 = 5 and 16 × 480 / 1920 = 4.
    EXPECT_DOUBLE_EQ(small.at(0).amount, 5);
    EXPECT_DOUBLE_EQ(small.at(1).amount, 4);
    // Shown at its own size it keeps the document's numbers.
    EXPECT_DOUBLE_EQ(masksAt(cues, 5, 1920, 1080, 1920).at(0).amount, 20);
}

TEST(MaskPlan, FollowsKeyframes)
{
    const std::vector<Cue> cues
        = {cueFrom(R"({"type":"video","action":"blur","startMs":0,"endMs":2000,"keyframes":[
        {"id":"b","timeMs":2000,"box":{"x":0.5,"y":0,"w":0.1,"h":0.1}},
        {"id":"a","timeMs":0,"box":{"x":0,"y":0,"w":0.1,"h":0.1}}]})")};
    // Keyframes are read by time, not list order: halfway from x 0 at 0 ms to x 0.5 at 2000 ms
    // gives 0.25 × 200 = 50.
    EXPECT_DOUBLE_EQ(masksAt(cues, 1000, 200, 100).at(0).rect.x, 50);
    // A quarter of the way gives 0.125 × 200 = 25, so the box moves linearly between keyframes.
    EXPECT_DOUBLE_EQ(masksAt(cues, 500, 200, 100).at(0).rect.x, 25);
}

TEST(MaskPlan, RedactedCaptionRule)
{
    EXPECT_EQ(redactedCaption("sensitive_pii"), "[REDACTED: SENSITIVE_PII]");
    // Upper case as the exports write it, by the Unicode rules.
    EXPECT_EQ(redactedCaption("stra\xC3\x9F"
                              "e \xC3\xA9t\xC3\xA9"),
              "[REDACTED: STRASSE \xC3\x89T\xC3\x89]");
    // A caption needs more than 80 pixels of width and more than 30 of height together; 81 x 31 is
    // the smallest box here that gets one.
    EXPECT_FALSE(blackoutShowsCaption({0, 0, 80, 31}));
    EXPECT_FALSE(blackoutShowsCaption({0, 0, 81, 30}));
    EXPECT_TRUE(blackoutShowsCaption({0, 0, 81, 31}));
}

} // namespace
