/*
 * Tests the Cue wrapper around one parsed JSON object. It checks the defaults read for absent or
 * mistyped members, the two time-window predicates, in-place parameter edits, and which cue
 * Project::findCue returns when ids repeat. Each cue here is built from raw JSON text, so
 * hand-written objects, including malformed ones, go through the same constructor.
 */
#include "ui/model/cue.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

using namespace veilcast::model;

namespace {

// Json::parse must succeed here, so only well-formed JSON text belongs in these tests; malformed
// member values are fine.
Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

TEST(Cue, AppliesDocumentDefaultsToMissingFields)
{
    Cue bare = cueFrom(R"({"id":"a","type":"video","action":"blur","startMs":0,"endMs":10})");
    EXPECT_TRUE(bare.enabled());
    EXPECT_EQ(bare.trackIndex(), 0);
    // The default box is centred: 0.3 + 0.4 + 0.3 = 1 on each axis.
    EXPECT_EQ(bare.box(), (MaskBox{0.3, 0.3, 0.4, 0.4}));
    EXPECT_FALSE(bare.params().blurRadius.has_value());
    EXPECT_FALSE(bare.hasKeyframes());
    EXPECT_FALSE(bare.label().has_value());

    EXPECT_FALSE(cueFrom(R"({"enabled":false})").enabled());
    // Only an explicit false switches a cue off.
    EXPECT_TRUE(cueFrom(R"({"enabled":0})").enabled());
    EXPECT_TRUE(cueFrom(R"({"enabled":null})").enabled());
}

TEST(Cue, ToleratesWrongTypesFromHandEditedFiles)
{
    // Every member here has the wrong JSON type: a number id, a text startMs, a text box, an
    // object keyframes and a list params. Each reader falls back to its empty or default value
    // instead of failing.
    Cue odd = cueFrom(R"({"id":7,"startMs":"12","box":"big","keyframes":{},"params":[1]})");
    EXPECT_EQ(odd.id(), "");
    EXPECT_EQ(odd.startMs(), 0);
    EXPECT_EQ(odd.box(), kDefaultBox);
    EXPECT_TRUE(odd.keyframes().empty());
    EXPECT_FALSE(odd.params().pixelBlockSize.has_value());
    // A huge value, a negative one and one past the 32-bit unsigned range all read as lane 0
    // rather than being wrapped or truncated.
    for (const char *lane : {"1e300", "-3", "4294967296"})
        EXPECT_EQ(cueFrom((std::string(R"({"trackIndex":)") + lane + "}").c_str()).trackIndex(), 0) << lane;
    EXPECT_EQ(cueFrom(R"({"trackIndex":2})").trackIndex(), 2);
}

TEST(Cue, ActiveWindowsAreInclusiveButSkipsStopBeforeTheirEnd)
{
    Cue cue = Cue::make("c", "audio", "mute", 1000, 2000, "profanity", "low");
    struct Case
    {
        double t;
        bool active;
        bool skips;
    } cases[] = {{999, false, false},
                 {1000, true, true},
                 {1999.9, true, true},
                 {2000, true, false},
                 {2001, false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(cue.isActiveAt(c.t), c.active) << c.t;
        EXPECT_EQ(cue.skipTriggersAt(c.t), c.skips) << c.t;
    }
}

TEST(Cue, SettingAParamKeepsTheOtherKeys)
{
    Cue cue = cueFrom(R"({"params":{"pixelBlockSize":20,"x":1}})");
    // setParam appends the new key after the existing ones and keeps the unknown "x". The dump
    // shows insertion order is kept and 12.0 is written as 12.
    cue.setParam("blurRadius", 12.0);
    EXPECT_EQ(cue.json()["params"].dump(), R"({"pixelBlockSize":20,"x":1,"blurRadius":12})");
    EXPECT_EQ(cue.params().blurRadius, 12);
}

TEST(Project, FindCueReturnsTheFirstOfDuplicateIds)
{
    auto project
        = parseProject(R"({"metadata":{},"cues":[{"id":"x","label":"first"},{"id":"x","label":"second"}]})");
    ASSERT_TRUE(project.ok());
    // Two cues share id "x" and the one labelled "first" is returned, so lookup takes the first
    // match in list order; an absent id gives nullptr.
    const Cue *found = project->findCue("x");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->label(), "first");
    EXPECT_EQ(project->findCue("y"), nullptr);
}

} // namespace
