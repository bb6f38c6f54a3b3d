/*
 * Tests the helpers the studio's shot assistants rest on. Shots are found from a sorted list of
 * cut times and a film length, and a cue can be widened to the shot. Tracked keyframes are merged
 * into a cue. Cuts are stored with the file's size and modified time, and an index of files with
 * stored cuts is kept. Cuts also join the snap points of a timeline drag. Each test builds its
 * inputs inline and needs no player.
 */
#include "ui/assist/core/shotedits.h"
#include "ui/timeline/core/timelinedrag.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::assist;

TEST(ShotEdits, TheShotAroundATimeRunsFromCutToCut)
{
    const std::vector<double> cuts{1000, 2500, 4000};
    struct Case
    {
        double timeMs, startMs, endMs;
    };
    // At 999 ms the time lies before the first cut, so the shot is 0 to 1000. A time equal to a
    // cut, such as 1000, starts the shot that the cut opens. At 4500 ms, past the last cut, the
    // shot runs on to the film length of 6000.
    for (const Case &c : {Case{0, 0, 1000}, Case{999, 0, 1000}, Case{1000, 1000, 2500},
                          Case{3000, 2500, 4000}, Case{4500, 4000, 6000}}) {
        const Shot shot = shotAround(cuts, 6000, c.timeMs);
        EXPECT_EQ(shot.startMs, c.startMs) << c.timeMs;
        EXPECT_EQ(shot.endMs, c.endMs) << c.timeMs;
    }
    // With no cuts at all, the whole film from 0 to the length is one shot.
    const Shot whole = shotAround({}, 6000, 3000);
    EXPECT_EQ(whole.startMs, 0);
    EXPECT_EQ(whole.endMs, 6000);
}

TEST(ShotEdits, WideningCoversTheShotButNeverNarrows)
{
    const std::vector<double> cuts{1000, 2500, 4000};
    model::Cue skip = model::Cue::make("s", "skip", "skip", 1800, 2000, "other", "low");
    skip.set("label", "kept");
    // The skip from 1800 to 2000 at time 1900 lies inside the shot from 1000 to 2500, so both
    // edges move out. The label surviving shows that the other fields are carried over.
    const auto widened = widenedToShot(skip, cuts, 6000, 1900);
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->startMs(), 1000);
    EXPECT_EQ(widened->endMs(), 2500);
    EXPECT_EQ(widened->label(), "kept");
    // A cue already reaching past the shot keeps that edge; one covering it is left alone.
    const auto longer
        = widenedToShot(model::Cue::make("s", "skip", "skip", 1800, 3000, "other", "low"), cuts, 6000, 1900);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->startMs(), 1000);
    EXPECT_EQ(longer->endMs(), 3000);
    // A cue already spanning exactly 1000 to 2500 would not change, so no cue comes back.
    EXPECT_FALSE(
        widenedToShot(model::Cue::make("s", "skip", "skip", 1000, 2500, "other", "low"), cuts, 6000, 1900));
    EXPECT_FALSE(widenedToShot(skip, cuts, 0, 1900)); // no known length
}

TEST(ShotEdits, TrackedKeyframesReplaceOnlyThoseInsideTheirStretch)
{
    model::Cue cue = model::Cue::make("v", "video", "blur", 0, 5000, "other", "low");
    cue.setKeyframes({{"kf-a", 500, {0.1, 0.1, 0.2, 0.2}},
                      {"kf-b", 1500, {0.2, 0.1, 0.2, 0.2}},
                      {"kf-c", 4500, {0.3, 0.1, 0.2, 0.2}}});
    // The tracked stretch runs from 1000 to 3000. Only kf-b at 1500 falls inside it and is
    // replaced. kf-a at 500 and kf-c at 4500 stay, and the result is in time order.
    const auto changed = withTrackedKeyframes(
        cue, {{"kf-t-0", 1000, {0.4, 0.4, 0.1, 0.1}}, {"kf-t-1", 3000, {0.5, 0.4, 0.1, 0.1}}});
    std::vector<std::string> ids;
    for (const auto &keyframe : changed.keyframes())
        ids.push_back(keyframe.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"kf-a", "kf-t-0", "kf-t-1", "kf-c"}));
    // An empty tracked list leaves the cue equal to what it was.
    EXPECT_EQ(withTrackedKeyframes(cue, {}), cue);
}

TEST(ShotEdits, StoredCutsAreUsedOnlyForTheSameFile)
{
    // The fractional 2500.5 survives the round trip through the record.
    const std::string record = shotCutsRecord(1234, 5678, {1000, 2500.5});
    EXPECT_EQ(shotCutsFromRecord(record, 1234, 5678), (std::vector<double>{1000, 2500.5}));
    // A size or modified time off by one means another file, so the stored cuts are refused.
    EXPECT_FALSE(shotCutsFromRecord(record, 1235, 5678));
    EXPECT_FALSE(shotCutsFromRecord(record, 1234, 5679));
    // Empty text, a bare array, a size given as a string and a cut that is not a number are each
    // refused whole.
    for (const char *broken : {"", "[]", "{\"sizeBytes\":\"1234\",\"modifiedMs\":5678,\"cuts\":[]}",
                               "{\"sizeBytes\":1234,\"modifiedMs\":5678,\"cuts\":[\"x\"]}"})
        EXPECT_FALSE(shotCutsFromRecord(broken, 1234, 5678)) << broken;
}

TEST(ShotEdits, TheIndexOfStoredCutsKeepsTheMostRecentFilesAndNamesTheRest)
{
    // With room for 2 files, each touch returns the new record text and the names pushed out of
    // it.
    auto first = touchShotCutsIndex(std::nullopt, "a", 2);
    EXPECT_TRUE(first.forgotten.empty());
    auto second = touchShotCutsIndex(first.record, "b", 2);
    // Opening "a" again makes it the newest, so "b" is the one to go when "c" comes.
    auto again = touchShotCutsIndex(second.record, "a", 2);
    EXPECT_TRUE(again.forgotten.empty());
    auto third = touchShotCutsIndex(again.record, "c", 2);
    EXPECT_EQ(third.forgotten, std::vector<std::string>{"b"});
    // After "c" the index holds "c" and "a", so adding "d" pushes out "a", the older of the two.
    EXPECT_EQ(touchShotCutsIndex(third.record, "d", 2).forgotten, std::vector<std::string>{"a"});
    // A damaged index starts again rather than failing.
    EXPECT_EQ(touchShotCutsIndex(std::string("{not json"), "x", 2).record, R"(["x"])");
}

TEST(ShotEdits, ShotCutsJoinTheSnapPointsOfADrag)
{
    timeline::TimelineDrag drag{"s", false, timeline::DragHandle::End, 0, 1000, 2000};
    const auto points
        = timeline::dragSnapPoints(drag, 1000, 10000, 5000, {}, {}, std::nullopt, std::nullopt, {2050, 4000});
    // The cut next to where the trimmed edge started is left out, as the other points near it are.
    ASSERT_EQ(points.size(), 2u);
    // The cut at 2050 lies next to the edge's start at 2000 and is dropped, so the cut at 4000
    // comes second.
    EXPECT_EQ(points[1], (timeline::SnapPoint{4000, "shot_cut"}));
    // 3990 lies within the 50 ms reach of 4000, so it snaps there.
    EXPECT_EQ(timeline::findSnap(3990, points, 50).snappedMs, 4000);
}
