/*
 * Tests AutoSkipEngine. checkAutoSkip decides whether a jump from one media time to a target is
 * announced, holding back any jump that comes within 250 ms of media time after the last announced
 * landing. getApproachingSkip finds a skip cue whose start lies within a look-ahead window, 3000
 * ms unless a window is passed. The tests also check that CensorPlan leaves disabled and non-skip
 * cues out of its skip ranges.
 */
#include "ui/playback/censor/autoskipengine.h"

#include <gtest/gtest.h>

using veilcast::model::CensorPlan;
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

// With a landing at 2050, a jump from 2299.9 is held back and one from 2300 is announced. Held
// jumps do not move the landing: 2320 is 270 ms past 2050, so it is announced. A jump from before
// the landing, such as 4000 against 10050, is never held.
TEST(AutoSkip, TheCooldownRunsOnMediaTimeFromTheLastAnnouncedLanding)
{
    struct Jump
    {
        double fromMs;
        double targetMs;
        bool announced;
    };
    struct Case
    {
        const char *name;
        std::vector<Jump> jumps;
    };
    const Case cases[] = {
        {"the first jump", {{1000, 2050, true}}},
        {"next skip 249.9 ms of media later", {{1000, 2050, true}, {2299.9, 3050, false}}},
        {"next skip 250 ms of media later", {{1000, 2050, true}, {2300, 3050, true}}},
        // However long the jumps take on the computer's clock, only media time counts: a jump
        // right after a landing is held back, one from much later media is not.
        {"held back, then well past the cooldown",
         {{1000, 2050, true}, {2100, 2500, false}, {9000, 9600, true}}},
        {"after going back before the landing", {{5000, 10050, true}, {4000, 10050, true}}},
        {"the cooldown follows announced jumps only",
         {{1000, 2050, true}, {2100, 2500, false}, {2320, 2700, true}}},
    };
    for (const Case &c : cases) {
        AutoSkipEngine engine;
        for (std::size_t i = 0; i < c.jumps.size(); ++i) {
            const Jump &jump = c.jumps[i];
            // The third argument comes back as the decision's cueIndex, and each announcement sets
            // the last landing to its target.
            auto decision = engine.checkAutoSkip(jump.fromMs, jump.targetMs, i);
            EXPECT_EQ(decision.has_value(), jump.announced) << c.name << ", jump " << i;
            if (decision) {
                EXPECT_EQ(decision->targetMs, jump.targetMs);
                EXPECT_EQ(decision->cueIndex, i);
                EXPECT_EQ(engine.lastLandingMs(), jump.targetMs);
            }
        }
    }
}

TEST(AutoSkip, ApproachingSkipWindowAndListOrder)
{
    struct Case
    {
        double timeMs;
        std::vector<Cue> cues;
        const char *expected; // null: none
    };
    // At 7000, the cue at 10000 is exactly 3000 ahead and counts, while at 6999 it is 3001 ahead
    // and does not. At or past a cue's start there is no prompt. The first enabled cue in list
    // order wins over a nearer one.
    const Case cases[] = {
        {7000, {skip("a", 10000, 11000)}, "a"},      // exactly 3000 ahead
        {6999, {skip("a", 10000, 11000)}, nullptr},  // 3001 ahead
        {10000, {skip("a", 10000, 11000)}, nullptr}, // at the start: inside, no prompt
        {10500, {skip("a", 10000, 11000)}, nullptr},
        {8000, {skip("later", 10500, 11000), skip("sooner", 9000, 9500)}, "later"},
        {8000, {skip("off", 9000, 9500, {{"enabled", false}}), skip("on", 9500, 9800)}, "on"},
    };
    AutoSkipEngine engine;
    for (const Case &c : cases) {
        const CensorPlan plan = CensorPlan::build(c.cues);
        const auto *found = engine.getApproachingSkip(c.timeMs, plan);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << "at " << c.timeMs;
        } else {
            ASSERT_NE(found, nullptr) << "at " << c.timeMs;
            EXPECT_EQ(found->id, c.expected);
        }
    }
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{skip("a", 5000, 6000)});
    // A window of 5000 lets a cue 5000 ms ahead count.
    EXPECT_NE(engine.getApproachingSkip(0, plan, 5000), nullptr) << "the window is a parameter";
}

TEST(AutoSkip, DisabledAndNonSkipCuesAreNeverAnnounced)
{
    // Built as a skip cue, then retyped to an audio mute.
    Cue mute = skip("m", 1000, 2000);
    mute.setType("audio").setAction("mute");
    const CensorPlan plan
        = CensorPlan::build(std::vector<Cue>{skip("off", 1000, 2000, {{"enabled", false}}), mute});
    EXPECT_EQ(AutoSkipEngine().getApproachingSkip(500, plan), nullptr);
    EXPECT_TRUE(plan.skipRanges().empty()) << "so the player never jumps over them either";
}

} // namespace
