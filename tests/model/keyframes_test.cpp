/*
 * Tests the keyframe helpers and the pixel-space box helpers. getBoxAtTime finds a cue's box at a
 * time from its keyframes, and upsertKeyframe and removeKeyframe return edited copies of a Cue.
 * The handle, hit-test, point and drag helpers turn pointer positions into changes of a box held
 * as fractions of the picture. The handle tests pass a 200 by 100 pixel frame to convert those
 * fractions to pixels.
 */
#include "ui/model/keyframes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace veilcast::model;
using ::testing::MatchesRegex;

namespace {

Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

// A blur cue from 1000 to 5000 ms with a base box at x 0.5.
Cue boxCue()
{
    return cueFrom(R"({"id":"c","type":"video","action":"blur","startMs":1000,"endMs":5000,
                       "box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}})");
}

void expectBoxNear(const MaskBox &actual, const MaskBox &expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.w, expected.w, 1e-9);
    EXPECT_NEAR(actual.h, expected.h, 1e-9);
}

TEST(BoxAtTime, InterpolatesBetweenKeyframesAndHoldsOutside)
{
    // With keyframes present, the base box in ordered is ignored. Before the first keyframe its
    // box holds, and after the last keyframe that box holds. Between them each field is linear in
    // time: at 1500, halfway from 1000 to 2000, x = 0.1 + 0.5 × (0.3 − 0.1) = 0.2.
    const char *ordered = R"({"box":{"x":0.9,"y":0.9,"w":0.1,"h":0.1},"keyframes":[
        {"id":"a","timeMs":1000,"box":{"x":0.1,"y":0.2,"w":0.2,"h":0.4}},
        {"id":"b","timeMs":2000,"box":{"x":0.3,"y":0.4,"w":0.4,"h":0.2}}]})";
    const char *shuffled = R"({"keyframes":[
        {"id":"b","timeMs":2000,"box":{"x":0.3,"y":0.4,"w":0.4,"h":0.2}},
        {"id":"a","timeMs":1000,"box":{"x":0.1,"y":0.2,"w":0.2,"h":0.4}}]})";
    struct Case
    {
        double timeMs;
        MaskBox expected;
    };
    const Case cases[] = {
        {500, {0.1, 0.2, 0.2, 0.4}},      {1000, {0.1, 0.2, 0.2, 0.4}}, {1500, {0.2, 0.3, 0.3, 0.3}},
        {1750, {0.25, 0.35, 0.35, 0.25}}, {2000, {0.3, 0.4, 0.4, 0.2}}, {2500, {0.3, 0.4, 0.4, 0.2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeMs);
        expectBoxNear(getBoxAtTime(cueFrom(ordered), c.timeMs), c.expected);
        // Files may hold keyframes in any order.
        expectBoxNear(getBoxAtTime(cueFrom(shuffled), c.timeMs), c.expected);
    }
}

TEST(BoxAtTime, BaseBoxOnlyWithoutKeyframes)
{
    EXPECT_EQ(getBoxAtTime(boxCue(), 3000), (MaskBox{0.5, 0.5, 0.2, 0.2}));
    // With no keyframes the base box is returned at every time, and with no box member that is
    // defaultMaskBox.
    EXPECT_EQ(getBoxAtTime(cueFrom(R"({"keyframes":[]})"), 3000), defaultMaskBox);
    // One keyframe decides every time, whatever the base box says.
    Cue single = cueFrom(R"({"box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2},
                             "keyframes":[{"id":"k","timeMs":3000,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}}]})");
    for (double t : {0.0, 3000.0, 9000.0})
        EXPECT_EQ(getBoxAtTime(single, t), (MaskBox{0.1, 0.1, 0.1, 0.1}));
}

TEST(BoxAtTime, EqualTimesMakeTheBoxJump)
{
    // Keyframes at 0, 1000 (A), 1000 (B), 2000.
    Cue jump = cueFrom(R"({"keyframes":[
        {"id":"z","timeMs":0,"box":{"x":0.0,"y":0,"w":0.1,"h":0.1}},
        {"id":"A","timeMs":1000,"box":{"x":0.2,"y":0,"w":0.1,"h":0.1}},
        {"id":"B","timeMs":1000,"box":{"x":0.6,"y":0,"w":0.1,"h":0.1}},
        {"id":"e","timeMs":2000,"box":{"x":0.8,"y":0,"w":0.1,"h":0.1}}]})");
    EXPECT_NEAR(getBoxAtTime(jump, 1000).x, 0.2, 1e-9);
    EXPECT_NEAR(getBoxAtTime(jump, 1500).x, 0.7, 1e-9); // interpolation starts from B

    // As the last keyframes, the later one holds from that time on.
    Cue last = cueFrom(R"({"keyframes":[
        {"id":"z","timeMs":0,"box":{"x":0.0,"y":0,"w":0.1,"h":0.1}},
        {"id":"A","timeMs":1000,"box":{"x":0.2,"y":0,"w":0.1,"h":0.1}},
        {"id":"B","timeMs":1000,"box":{"x":0.6,"y":0,"w":0.1,"h":0.1}}]})");
    EXPECT_NEAR(getBoxAtTime(last, 1000).x, 0.6, 1e-9);
    // Before the pair, interpolation runs from z to A: at 500, x = 0 + 0.5 × 0.2 = 0.1.
    EXPECT_NEAR(getBoxAtTime(last, 500).x, 0.1, 1e-9);
}

TEST(UpsertKeyframe, ReplacesWithinFiftyMillisecondsAndAddsBeyond)
{
    Cue cue = cueFrom(R"({"startMs":0,"endMs":10000,"keyframes":[
        {"id":"kf-1","timeMs":2000,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1},"note":"kept"}]})");
    const MaskBox moved{0.4, 0.4, 0.2, 0.2};

    // 2049 is 49 ms from the keyframe at 2000, inside the window, so that keyframe is updated in
    // place. Its id and extra "note" member stay, and its time and box take the new values.
    Cue replaced = upsertKeyframe(cue, 2049, moved);
    ASSERT_EQ(replaced.keyframes().size(), 1u);
    EXPECT_EQ(replaced.keyframes()[0].id, "kf-1");
    EXPECT_EQ(replaced.keyframes()[0].timeMs, 2049);
    EXPECT_EQ(replaced.keyframes()[0].box, moved);
    EXPECT_EQ(replaced.json()["keyframes"][0]["note"], "kept");
    EXPECT_EQ(replaced.box(), moved); // the base box follows the last edit

    // 1950 is exactly 50 ms away, which counts as outside for upsert, so a new keyframe is added.
    // Removal by time, by contrast, includes exactly 50 ms.
    Cue added = upsertKeyframe(cue, 1950, moved);
    auto keyframes = added.keyframes();
    ASSERT_EQ(keyframes.size(), 2u);
    EXPECT_EQ(keyframes[0].timeMs, 1950); // ordered by time
    // New ids are "kf-", digits, a dash and four characters from 0-9a-z.
    EXPECT_THAT(keyframes[0].id, MatchesRegex("kf-[0-9]+-[0-9a-z][0-9a-z][0-9a-z][0-9a-z]"));
    EXPECT_EQ(keyframes[1].id, "kf-1");

    // The input is left as it was.
    EXPECT_EQ(cue.keyframes().size(), 1u);
    EXPECT_FALSE(cue.hasBox());
}

TEST(UpsertKeyframe, ClampsTheTimeToTheCue)
{
    const MaskBox box{0.1, 0.1, 0.1, 0.1};
    Cue cue = cueFrom(R"({"startMs":1000,"endMs":5000})");
    // The time is clamped to the cue's window: 200 becomes startMs 1000 and 9000 becomes endMs
    // 5000.
    EXPECT_EQ(upsertKeyframe(cue, 200, box).keyframes().at(0).timeMs, 1000);
    EXPECT_EQ(upsertKeyframe(cue, 9000, box).keyframes().at(0).timeMs, 5000);
}

TEST(UpsertKeyframe, FirstKeyframeKeepsTheOldBoxBeforeIt)
{
    const MaskBox box{0.1, 0.1, 0.1, 0.1};
    // When the first keyframe lands after startMs on a cue that has a box member, a second
    // keyframe with an id ending "-init" is added at startMs. It holds the old base box, so the
    // box before 3000 stays as it was.
    Cue later = upsertKeyframe(boxCue(), 3000, box);
    auto keyframes = later.keyframes();
    ASSERT_EQ(keyframes.size(), 2u);
    EXPECT_THAT(keyframes[0].id, MatchesRegex("kf-[0-9]+-init"));
    EXPECT_EQ(keyframes[0].timeMs, 1000);
    EXPECT_EQ(keyframes[0].box, (MaskBox{0.5, 0.5, 0.2, 0.2}));
    EXPECT_EQ(keyframes[1].timeMs, 3000);
    EXPECT_EQ(keyframes[1].box, box);

    // No "-init" keyframe is added when the new keyframe sits exactly at startMs or when the cue
    // has no box member.
    EXPECT_EQ(upsertKeyframe(boxCue(), 1000, box).keyframes().size(), 1u); // exactly at the start
    EXPECT_EQ(upsertKeyframe(cueFrom(R"({"startMs":1000,"endMs":5000})"), 3000, box).keyframes().size(), 1u);
}

TEST(RemoveKeyframe, ByTimeWithinFiftyMillisecondsInclusive)
{
    Cue cue = cueFrom(R"({"box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2},"keyframes":[
        {"id":"a","timeMs":950,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}},
        {"id":"b","timeMs":1050,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}},
        {"id":"c","timeMs":1051,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}}]})");
    // Removal by time drops every keyframe within 50 ms inclusive. a at 950 and b at 1050 are
    // exactly 50 ms away and both go, c at 1051 stays, and the base box is untouched.
    Cue rest = removeKeyframe(cue, 1000.0);
    ASSERT_EQ(rest.keyframes().size(), 1u);
    EXPECT_EQ(rest.keyframes()[0].id, "c");
    EXPECT_EQ(rest.box(), cue.box());

    Cue none = removeKeyframe(rest, 1051.0);
    // Removing the last keyframe deletes the keyframes member instead of leaving an empty list;
    // the box member stays.
    EXPECT_FALSE(none.json().contains("keyframes")); // no empty list left behind
    EXPECT_TRUE(none.hasBox());
}

TEST(RemoveKeyframe, ById)
{
    Cue cue = cueFrom(R"({"keyframes":[
        {"id":"a","timeMs":0,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}},
        {"id":"b","timeMs":500,"box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}}]})");
    // An unknown id, or a cue without keyframes, gives back a Cue equal to the input.
    EXPECT_EQ(removeKeyframe(cue, "missing"), cue);
    Cue rest = removeKeyframe(cue, "a");
    ASSERT_EQ(rest.keyframes().size(), 1u);
    EXPECT_EQ(rest.keyframes()[0].id, "b");
    EXPECT_FALSE(removeKeyframe(rest, "b").json().contains("keyframes"));

    Cue bare = boxCue();
    EXPECT_EQ(removeKeyframe(bare, "a"), bare);
    EXPECT_EQ(removeKeyframe(bare, 1000.0), bare);
}

TEST(ResizeHandles, PositionsAndCursorsInTableOrder)
{
    // In pixels the box spans x 0.25·200 = 50 to 0.75·200 = 150 and y 0.5·100 = 50 to 0.75·100 =
    // 75. The corners nw, ne, se, sw come first, then the edge midpoints n, s, w, e (side
    // midpoints at y 62.5), each paired with a cursor name.
    auto handles = getResizeHandles(MaskBox{0.25, 0.5, 0.5, 0.25}, 200, 100);
    const std::vector<ResizeHandle> expected = {
        {"nw", 50, 50, "nwse-resize"}, {"ne", 150, 50, "nesw-resize"}, {"se", 150, 75, "nwse-resize"},
        {"sw", 50, 75, "nesw-resize"}, {"n", 100, 50, "ns-resize"},    {"s", 100, 75, "ns-resize"},
        {"w", 50, 62.5, "ew-resize"},  {"e", 150, 62.5, "ew-resize"},
    };
    EXPECT_EQ(handles, expected);
}

TEST(ResizeHandles, HitTestIsInclusiveAndPrefersCorners)
{
    auto handles = getResizeHandles(MaskBox{0.25, 0.5, 0.5, 0.25}, 200, 100);
    // The hit test uses straight-line distance with an inclusive tolerance. (44,42) is 6 and 8 px
    // from the nw corner at (50,50), which is 10 px, and the default tolerance accepts exactly
    // that. At y 41.9 the point misses unless 12 is passed.
    EXPECT_EQ(hitTestHandle(handles, {44, 42})->type, "nw"); // 6-8-10 triangle: exactly at the tolerance
    EXPECT_FALSE(hitTestHandle(handles, {44, 41.9}).has_value());
    EXPECT_EQ(hitTestHandle(handles, {44, 41.9}, 12)->type, "nw");

    // A box 8 px square: every handle is within reach, the first corner wins.
    auto tiny = getResizeHandles(MaskBox{0.5, 0.5, 0.04, 0.08}, 200, 100);
    EXPECT_EQ(hitTestHandle(tiny, {104, 54})->type, "nw");
}

TEST(ResizeHandles, PointInBoxIncludesEdges)
{
    const MaskBox box{0.25, 0.5, 0.5, 0.25};
    // Both edges count as inside, and points 0.01 px beyond them are outside.
    EXPECT_TRUE(isPointInBox(box, 200, 100, {50, 50}));
    EXPECT_TRUE(isPointInBox(box, 200, 100, {150, 75}));
    EXPECT_FALSE(isPointInBox(box, 200, 100, {150.01, 75}));
    EXPECT_FALSE(isPointInBox(box, 200, 100, {100, 49.99}));
}

TEST(ApplyBoxDrag, MovesAndResizesWithinTheFrame)
{
    struct Case
    {
        const char *name;
        MaskBox initial;
        const char *kind;
        Point delta;
        double minSize;
        MaskBox expected;
    };
    // Deltas and minSize are picture fractions. A move keeps the box inside 0..1: x 0.1 + 0.9
    // stops at 1 − 0.4 = 0.6, and a box wider than the frame stays at 0. A resize moves only the
    // dragged edges, clamps them to the frame and keeps each size at least max(minSize, 0.01). For
    // ne, the right edge 0.7 + 0.5 stops at 1, giving w 0.5. For sw, the left edge crosses the
    // right edge, so w becomes 0.02 and x = 0.7 − 0.02 = 0.68.
    const Case cases[] = {
        {"move within", {0.1, 0.1, 0.4, 0.4}, "move", {0.2, 0.1}, 0.02, {0.3, 0.2, 0.4, 0.4}},
        {"move stops at the right edge", {0.1, 0.1, 0.4, 0.4}, "move", {0.9, 0}, 0.02, {0.6, 0.1, 0.4, 0.4}},
        {"move stops at the top", {0.1, 0.1, 0.4, 0.4}, "move", {0, -0.5}, 0.02, {0.1, 0, 0.4, 0.4}},
        {"wider than the frame stays at 0", {0.0, 0.0, 1.2, 0.4}, "move", {0.3, 0}, 0.02, {0, 0, 1.2, 0.4}},
        {"se past the opposite edge", {0.5, 0.5, 0.2, 0.2}, "se", {-0.4, 0}, 0.02, {0.5, 0.5, 0.02, 0.2}},
        {"nw grows up and left", {0.5, 0.5, 0.2, 0.2}, "nw", {-0.1, -0.2}, 0.02, {0.4, 0.3, 0.3, 0.4}},
        {"nw past the frame", {0.1, 0.1, 0.2, 0.2}, "nw", {-0.5, -0.5}, 0.02, {0, 0, 0.3, 0.3}},
        {"ne moves top and right", {0.5, 0.5, 0.2, 0.2}, "ne", {0.5, 0.1}, 0.02, {0.5, 0.6, 0.5, 0.1}},
        {"sw moves left and bottom", {0.5, 0.5, 0.2, 0.2}, "sw", {0.3, -0.3}, 0.02, {0.68, 0.5, 0.02, 0.02}},
        {"n only", {0.5, 0.5, 0.2, 0.2}, "n", {0.3, -0.1}, 0.02, {0.5, 0.4, 0.2, 0.3}},
        {"s only", {0.5, 0.5, 0.2, 0.2}, "s", {0.3, 0.1}, 0.02, {0.5, 0.5, 0.2, 0.3}},
        {"w only", {0.5, 0.5, 0.2, 0.2}, "w", {0.1, 0.3}, 0.02, {0.6, 0.5, 0.1, 0.2}},
        {"e only", {0.5, 0.5, 0.2, 0.2}, "e", {0.1, 0.3}, 0.02, {0.5, 0.5, 0.3, 0.2}},
        {"minimum never below 0.01", {0.5, 0.5, 0.2, 0.2}, "e", {-0.5, 0}, 0.001, {0.5, 0.5, 0.01, 0.2}},
        {"larger minimum", {0.5, 0.5, 0.2, 0.2}, "w", {0.5, 0}, 0.1, {0.6, 0.5, 0.1, 0.2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Point start{0.5, 0.5};
        expectBoxNear(
            applyBoxDrag(c.initial, c.kind, start, {start.x + c.delta.x, start.y + c.delta.y}, c.minSize),
            c.expected);
    }
}

} // namespace
