/*
 * Tests the cue-making helpers that turn a request into a ready cue, a marked region into a blur
 * cue or an existing cue into a copy, along with the label and message texts and the per-track
 * lock, hide and mute switches. Each call gets a CueContext holding the in and out points, the
 * media duration, the clock, a blur radius, the time used for new ids and an optional project to
 * check ids against. A MadeCue returns the cue together with clearsPoints, which tells the caller
 * whether the marked points were used up.
 */
#include "ui/workspace/core/cueoperations.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

// One row of the table: the request and context inputs, then the expected start, end and
// clearsPoints.
struct QuickCase
{
    const char *name;
    QuickCueRequest request;
    InOutPoints points;
    double durationMs;
    double nowMs;
    double start, end;
    bool clearsPoints;
};

TEST(QuickCue, PlacesTheCueFromGivenTimesTheMarkedRangeOrTheClock)
{
    // Traces: skip lasts 4000 ms, so it runs 10000..14000; blur and bleep last 2000 ms. The points
    // {5000,2000} are put in order as 2000..5000 and used up. Points only 50 ms apart are not a
    // range, so the cue goes at the clock and the points stay. With a 60000 ms film, a skip at
    // 58000 is clamped from 62000 to 60000. A given start of 500 takes the out point 5000 as its
    // end but keeps the points. A given end of 3010 is raised to 3000 + 100.
    const QuickCase cases[] = {
        {"skip at the clock", {"skip"}, {}, 60000, 10000, 10000, 14000, false},
        {"blur over reversed points", {"blur"}, {5000, 2000}, 60000, 30000, 2000, 5000, true},
        {"points too close are ignored and kept", {"bleep"}, {1000, 1050}, 60000, 7000, 7000, 9000, false},
        {"duration unknown: the end clamps to 0", {"bleep"}, {}, 0, 0, 0, 0, false},
        {"near the end", {"skip"}, {}, 60000, 58000, 58000, 60000, false},
        {"a given start wins over the points, which stay",
         {"skip", 500, std::nullopt},
         {1000, 5000},
         60000,
         0,
         500,
         5000,
         false},
        {"a given end is at least 100 ms after the start",
         {"bleep", 3000, 3010},
         {},
         60000,
         0,
         3000,
         3100,
         false},
        {"negative clock counts as 0", {"blur"}, {}, 60000, -40, 0, 2000, false},
    };
    for (const QuickCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth value becomes a blur cue's blurRadius, as the next test shows with 30. The
        // fifth value is the id time, and the null project means there are no ids to avoid.
        CueContext context{c.points, c.durationMs, c.nowMs, 24, 1700000000000, nullptr};
        MadeCue made = makeQuickCue(c.request, context);
        EXPECT_EQ(made.cue.startMs(), c.start);
        EXPECT_EQ(made.cue.endMs(), c.end);
        EXPECT_EQ(made.clearsPoints, c.clearsPoints);
    }
}

TEST(QuickCue, WritesTheKindsMembersInTheDocumentOrder)
{
    CueContext context{{}, 60000, 10000, 30, 1700000000000, nullptr};
    // The dump is compared as text, so the member order is checked as well as the values. A blur
    // cue gets the default centred box of 0.4 by 0.4.
    EXPECT_EQ(makeQuickCue({"blur"}, context).cue.json().dump(),
              R"({"id":"cue-1700000000000","type":"video","action":"blur","startMs":10000,"endMs":12000,)"
              R"("category":"nudity","severity":"high","label":"New BLUR","enabled":true,"trackIndex":0,)"
              R"("box":{"x":0.3,"y":0.3,"w":0.4,"h":0.4},"params":{"blurRadius":30}})");
    // The request's fourth member is the track index. It ends up in the cue, while the start and
    // end stay unset.
    const model::Cue skip = makeQuickCue({"skip", std::nullopt, std::nullopt, 2}, context).cue;
    EXPECT_EQ(skip.type(), "skip");
    EXPECT_EQ(skip.category(), "violence");
    EXPECT_EQ(skip.trackIndex(), 2);
    // Only blur carries params in this test; a skip has no params member at all.
    EXPECT_FALSE(skip.json().contains("params"));
    const model::Cue bleep = makeQuickCue({"bleep"}, context).cue;
    EXPECT_EQ(bleep.type() + "/" + bleep.action() + "/" + bleep.category() + "/" + *bleep.label(),
              "audio/bleep/profanity/New BLEEP");

    // The message shows the cue's length in seconds, here 4.0s for a skip.
    EXPECT_EQ(quickCueMessage("skip", makeQuickCue({"skip"}, context).cue, false), "Added skip cue (4.0s)");
    // When the flag is true, the studio-mode note takes the place of the length.
    EXPECT_EQ(quickCueMessage("skip", skip, true), "Added skip cue (Studio mode active)");
}

TEST(QuickCue, NewIdsStayDistinctWithinOneMillisecond)
{
    model::Project project;
    CueContext context{{}, 60000, 0, 24, 1000, &project};
    model::Cue first = makeQuickCue({"skip"}, context).cue;
    // The first id has to be in the project before the second call, so that the clash can be seen.
    // With both calls at the same millisecond, the second id is the time plus one.
    project.setCues({first});
    model::Cue second = makeQuickCue({"skip"}, context).cue;
    EXPECT_EQ(first.id(), "cue-1000");
    EXPECT_EQ(second.id(), "cue-1001");
}

// Region cues last 3000 ms and get ids with a "cue-box-" prefix.
TEST(RegionCue, LastsThreeSecondsOrTheMarkedRange)
{
    const model::MaskBox box{0.1, 0.2, 0.3, 0.25};
    // A start at 59000 would end at 62000, so the end is clamped to the 60000 ms duration.
    MadeCue atClock = makeRegionCue(box, std::nullopt, {{}, 60000, 59000, 24, 5, nullptr});
    EXPECT_EQ(atClock.cue.id(), "cue-box-5");
    EXPECT_EQ(atClock.cue.endMs(), 60000);
    EXPECT_EQ(atClock.cue.box(), box);
    EXPECT_EQ(*atClock.cue.label(), "Region Blur");
    // The second argument is the track index. The reversed points 8000,4000 give 4000..8000 and
    // are used up.
    MadeCue inRange = makeRegionCue(box, 1, {{8000, 4000}, 60000, 0, 24, 5, nullptr});
    EXPECT_EQ(inRange.cue.startMs(), 4000);
    EXPECT_EQ(inRange.cue.endMs(), 8000);
    EXPECT_EQ(inRange.cue.trackIndex(), 1);
    EXPECT_TRUE(inRange.clearsPoints);
}

TEST(Duplicate, MovesHalfASecondWithinTheMedia)
{
    struct Case
    {
        double start, end, wantStart, wantEnd;
    } cases[] = {{55000, 59800, 55500, 60000}, {59500, 60000, 59000, 60000}, {1000, 2000, 1500, 2500}};
    for (const Case &c : cases) {
        model::Cue cue = model::Cue::make("a", "audio", "mute", c.start, c.end, "profanity", "low");
        model::Cue copy = duplicateOf(cue, {{}, 60000, 0, 24, 77, nullptr});
        EXPECT_EQ(copy.startMs(), c.wantStart) << c.start;
        EXPECT_EQ(copy.endMs(), c.wantEnd) << c.start;
        // With no label set, the copy's label is built from the action.
        EXPECT_EQ(*copy.label(), "mute (Copy)");
        EXPECT_EQ(copy.id(), "cue-77");
    }
    model::Cue labelled = model::Cue::make("x", "skip", "skip", 0, 10, "gore", "low").setLabel("Fight");
    // Even an empty context gives a copy whose label is built from the original's label.
    EXPECT_EQ(*duplicateOf(labelled, {}).label(), "Fight (Copy)");
    EXPECT_EQ(duplicatedLabel(labelled), "Duplicated cue \"Fight\"");
    // An empty label counts as none, so the text uses the cue's id.
    EXPECT_EQ(deletedLabel(model::Cue::make("cue-9", "skip", "skip", 0, 1, "gore", "low").setLabel("")),
              "Deleted cue \"cue-9\"");
}

TEST(TrackSwitches, LockHideAndBypassFollowTheRowsRules)
{
    const model::Cue video = model::Cue::make("v", "video", "blur", 0, 1, "nudity", "high");
    const model::Cue audio = model::Cue::make("a", "audio", "mute", 0, 1, "profanity", "high");
    const model::Cue skip = model::Cue::make("s", "skip", "skip", 0, 1, "violence", "high");
    TrackSwitches switches;
    // Each toggle returns a status line that names the new state. Locking "video" locks only the
    // video cue.
    EXPECT_EQ(toggleTrackSwitch(switches, TrackSwitch::Lock, "video"), "Track \"video\" locked");
    EXPECT_TRUE(isCueLocked(video, switches));
    EXPECT_FALSE(isCueLocked(audio, switches));
    EXPECT_EQ(toggleTrackSwitch(switches, TrackSwitch::Lock, "video"), "Track \"video\" unlocked");
    EXPECT_FALSE(isCueLocked(video, switches));

    struct Case
    {
        TrackSwitch which;
        const char *key;
        const char *message;
        // Each row starts from fresh switches. The three flags say which sample cue the one switch
        // hides from the picture.
        bool video, audio, skip; // hidden from the picture
    } cases[] = {
        {TrackSwitch::Visible, "video", "Track \"video\" hidden", true, false, false},
        {TrackSwitch::Mute, "audio", "Track \"audio\" muted", false, true, false},
        {TrackSwitch::Visible, "audio", "Track \"audio\" hidden", false, false, false},
        {TrackSwitch::Mute, "simple-visual", "Track \"simple-visual\" muted", true, false, false},
        {TrackSwitch::Visible, "simple-audio", "Track \"simple-audio\" hidden", false, true, false},
        {TrackSwitch::Visible, "simple-skip", "Track \"simple-skip\" hidden", false, false, true},
        {TrackSwitch::Visible, "s", "Track \"s\" hidden", false, false, true},
    };
    for (const Case &c : cases) {
        TrackSwitches one;
        EXPECT_EQ(toggleTrackSwitch(one, c.which, c.key), c.message);
        EXPECT_EQ(isHiddenFromPicture(video, one), c.video) << c.message;
        EXPECT_EQ(isHiddenFromPicture(audio, one), c.audio) << c.message;
        EXPECT_EQ(isHiddenFromPicture(skip, one), c.skip) << c.message;
        EXPECT_EQ(bypassesAudio(one), std::string(c.message) == "Track \"audio\" muted");
        // The second toggle turns the switch back off. Its message still starts with "Track", and
        // afterwards no cue is hidden.
        EXPECT_EQ(toggleTrackSwitch(one, c.which, c.key).find("Track"), 0u);
        EXPECT_FALSE(hidesAnyCue(one)) << "toggled twice, the switch is off again";
    }
}

} // namespace
