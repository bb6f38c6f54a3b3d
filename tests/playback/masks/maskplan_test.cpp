#include "ui/playback/masks/maskplan.h"

#include <gtest/gtest.h>

using namespace veilcast::playback;
using veilcast::model::Cue;
using veilcast::model::Json;

namespace {

Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

TEST(MaskPlan, ActiveVideoCuesBothEndsInclusiveInListOrder)
{
    const std::vector<Cue> cues = {
        cueFrom(R"({"type":"video","action":"blur","startMs":1000,"endMs":2000})"),
        cueFrom(R"({"type":"audio","action":"mute","startMs":0,"endMs":5000})"),
        cueFrom(R"({"type":"video","action":"blackout","startMs":1500,"endMs":3000,"enabled":false})"),
        cueFrom(R"({"type":"video","action":"pixelate","startMs":0,"endMs":1000})"),
    };
    struct Case
    {
        double timeMs;
        std::vector<int> expected;
    };
    const Case cases[] = {{999.9, {3}}, {1000, {0, 3}}, {1500, {0}}, {2000, {0}}, {2000.1, {}}};
    for (const auto &c : cases)
        EXPECT_EQ(activeVideoCueIndices(cues, c.timeMs), c.expected) << c.timeMs;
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
        cueFrom(R"({"type":"video","action":"spotlight","startMs":0,"endMs":10})"),
    };
    auto plan = planMasks(cues, 5, 200, 100);
    ASSERT_EQ(plan.size(), 5u); // the empty box is left out
    EXPECT_EQ(plan[0].kind, MaskKind::Blur);
    EXPECT_EQ(plan[0].amount, 24);
    EXPECT_EQ(plan[0].category, "nudity");
    EXPECT_DOUBLE_EQ(plan[0].rect.x, 60);
    EXPECT_DOUBLE_EQ(plan[0].rect.h, 40);
    EXPECT_EQ(plan[1].kind, MaskKind::Pixelate);
    EXPECT_EQ(plan[1].amount, 16);
    EXPECT_DOUBLE_EQ(plan[1].rect.x, 100);
    EXPECT_DOUBLE_EQ(plan[1].rect.w, 100);
    EXPECT_DOUBLE_EQ(plan[1].rect.h, 25);
    EXPECT_EQ(plan[2].amount, 40); // each action reads only its own key
    EXPECT_EQ(plan[3].amount, 8);
    EXPECT_EQ(plan[4].kind, MaskKind::None);
    EXPECT_EQ(plan[4].cueIndex, 5);
}

TEST(MaskPlan, FollowsKeyframes)
{
    const std::vector<Cue> cues
        = {cueFrom(R"({"type":"video","action":"blur","startMs":0,"endMs":2000,"keyframes":[
        {"id":"a","timeMs":0,"box":{"x":0,"y":0,"w":0.1,"h":0.1}},
        {"id":"b","timeMs":2000,"box":{"x":0.5,"y":0,"w":0.1,"h":0.1}}]})")};
    EXPECT_DOUBLE_EQ(planMasks(cues, 1000, 200, 100).at(0).rect.x, 50);
}

TEST(MaskPlan, RedactedCaptionRule)
{
    EXPECT_EQ(redactedCaption("sensitive_pii"), "[REDACTED: SENSITIVE_PII]");
    EXPECT_FALSE(blackoutShowsCaption({0, 0, 80, 31}));
    EXPECT_FALSE(blackoutShowsCaption({0, 0, 81, 30}));
    EXPECT_TRUE(blackoutShowsCaption({0, 0, 81, 31}));
}

} // namespace
