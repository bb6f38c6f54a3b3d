#include "ui/playback/censor/autoskipengine.h"

#include <gtest/gtest.h>

using veilcast::model::Cue;
using veilcast::model::Json;
using veilcast::playback::AutoSkipEngine;

namespace {

Cue skip(const char *id, double startMs, double endMs, Json extra = Json::object())
{
    Json json = {{"id", id}, {"type", "skip"}, {"action", "skip"}, {"startMs", startMs}, {"endMs", endMs}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    return Cue(json);
}

struct Fixture : testing::Test
{
    std::int64_t wallMs = 1'700'000'000'000;
    AutoSkipEngine engine{[this] {
        return wallMs;
    }};
};

using AutoSkip = Fixture;

TEST_F(AutoSkip, StartIsInclusiveEndIsExclusiveAndTheJumpLands50msAfter)
{
    const std::vector<Cue> cues = {skip("a", 1000, 2000)};
    EXPECT_FALSE(engine.checkAutoSkip(999.9, cues, true));
    EXPECT_FALSE(engine.checkAutoSkip(2000, cues, true));
    const auto decision = engine.checkAutoSkip(1000, cues, true);
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->targetMs, 2050);
    EXPECT_EQ(decision->cue.id(), "a");
    EXPECT_EQ(engine.lastSkipTimestamp(), wallMs);
}

TEST_F(AutoSkip, BackToBackSkipsWaitForTheCooldown)
{
    const std::vector<Cue> cues = {skip("a", 5000, 10000), skip("b", 10040, 12000)};
    auto first = engine.checkAutoSkip(6000, cues, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->targetMs, 10050);
    wallMs += 249;
    EXPECT_FALSE(engine.checkAutoSkip(first->targetMs, cues, true));
    wallMs += 1;
    auto second = engine.checkAutoSkip(first->targetMs + 250, cues, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->targetMs, 12050);
}

TEST_F(AutoSkip, OverlappingSkipsTakeTheFirstInListThenTheOtherAfterCooldown)
{
    const std::vector<Cue> cues = {skip("short", 1000, 3000), skip("long", 1000, 8000)};
    auto first = engine.checkAutoSkip(1500, cues, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cue.id(), "short");
    EXPECT_EQ(first->targetMs, 3050);
    wallMs += 300;
    auto second = engine.checkAutoSkip(3050, cues, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cue.id(), "long");
}

TEST_F(AutoSkip, SwitchedOffNeverJumpsAndLeavesTheCooldownAlone)
{
    const std::vector<Cue> cues = {skip("a", 1000, 2000)};
    EXPECT_FALSE(engine.checkAutoSkip(1500, cues, false));
    EXPECT_EQ(engine.lastSkipTimestamp(), 0);
    EXPECT_TRUE(engine.checkAutoSkip(1500, cues, true));
}

TEST_F(AutoSkip, DisabledAndNonSkipCuesNeverJumpNorAnnounce)
{
    Cue mute = skip("m", 1000, 2000);
    mute.setType("audio").setAction("mute");
    const std::vector<Cue> cues = {skip("off", 1000, 2000, {{"enabled", false}}), mute};
    EXPECT_FALSE(engine.checkAutoSkip(1500, cues, true));
    EXPECT_FALSE(engine.getApproachingSkip(500, cues));
}

TEST_F(AutoSkip, ApproachingSkipWindowAndListOrder)
{
    struct Case
    {
        double timeMs;
        std::vector<Cue> cues;
        const char *expected; // null: none
    };
    const Case cases[] = {
        {7000, {skip("a", 10000, 11000)}, "a"},      // exactly 3000 ahead
        {6999, {skip("a", 10000, 11000)}, nullptr},  // 3001 ahead
        {10000, {skip("a", 10000, 11000)}, nullptr}, // at the start: inside, no prompt
        {10500, {skip("a", 10000, 11000)}, nullptr},
        {8000, {skip("later", 10500, 11000), skip("sooner", 9000, 9500)}, "later"},
        {8000, {skip("off", 9000, 9500, {{"enabled", false}}), skip("on", 9500, 9800)}, "on"},
    };
    for (const Case &c : cases) {
        const auto found = engine.getApproachingSkip(c.timeMs, c.cues);
        if (!c.expected) {
            EXPECT_FALSE(found) << "at " << c.timeMs;
        } else {
            ASSERT_TRUE(found) << "at " << c.timeMs;
            EXPECT_EQ(found->id(), c.expected);
        }
    }
    EXPECT_TRUE(engine.getApproachingSkip(0, {skip("a", 5000, 6000)}, 5000)) << "the window is a parameter";
}

} // namespace
