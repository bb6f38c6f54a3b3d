// Pointer editing on the picture in studio mode.
#include "viewportfixture.h"

#include "ui/playback/widgets/playbackoverlays.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace veilcast::playback;
using namespace veilcast::playback::testing;
using veilcast::model::MaskBox;

namespace {

void mouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void drag(QWidget &widget, QPointF from, QPointF to)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void expectBox(const MaskBox &actual, const MaskBox &expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.w, expected.w, 1e-9);
    EXPECT_NEAR(actual.h, expected.h, 1e-9);
}

// A blur box at x 0.5..0.7, y 0.5..0.7: pixels 320..448 by 180..252.
const char *kBox = R"({"id":"box","type":"video","action":"blur","startMs":0,"endMs":10000,
    "category":"nudity","box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}})";

TEST(ViewportPointer, DrawingANewBoxClearsTheSelectionAndAddsItOnRelease)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.select("box");
    harness.showAt(500);
    drag(harness.viewport, {64, 36}, {192, 108});
    ASSERT_EQ(harness.selections.size(), 1u);
    EXPECT_FALSE(harness.selections[0].has_value());
    ASSERT_EQ(harness.added.size(), 1u);
    expectBox(harness.added[0], {0.1, 0.1, 0.2, 0.2});
    EXPECT_FALSE(harness.viewport.editor().drawing());

    // Drawn up and to the left of the start, and past the picture's edge.
    drag(harness.viewport, {192, 108}, {-50, -50});
    ASSERT_EQ(harness.added.size(), 2u);
    expectBox(harness.added[1], {0, 0, 0.3, 0.3});
}

TEST(ViewportPointer, TooSmallABoxIsDropped)
{
    ViewportHarness harness;
    harness.showAt(500);
    drag(harness.viewport, {64, 36}, {64 + 0.02 * 640, 36 + 0.5 * 360}); // 0.02 x 0.5
    drag(harness.viewport, {64, 36}, {64 + 0.03 * 640, 36 + 0.1 * 360}); // exactly 0.03 wide
    EXPECT_TRUE(harness.added.empty());
    drag(harness.viewport, {64, 36}, {64 + 0.04 * 640, 36 + 0.04 * 360});
    EXPECT_EQ(harness.added.size(), 1u);
}

TEST(ViewportPointer, PressingAnotherBoxSelectsAndMovesIt)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.showAt(500);
    drag(harness.viewport, {384, 216}, {448, 180}); // right 0.1, up 0.1
    ASSERT_EQ(harness.selections.size(), 1u);
    EXPECT_EQ(harness.selections[0], std::optional<std::string>("box"));
    ASSERT_EQ(harness.updates.size(), 2u); // one update per movement
    expectBox(harness.updates.back().box(), {0.6, 0.4, 0.2, 0.2});
    EXPECT_FALSE(harness.updates.back().hasKeyframes());
    EXPECT_TRUE(harness.added.empty());
}

TEST(ViewportPointer, HandlesResizeTheSelectedBox)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.select("box");
    harness.showAt(500);
    // The "se" handle sits at (448, 252); a press 8 px away still takes it (12 px reach).
    drag(harness.viewport, {454, 258}, {518, 294});
    ASSERT_FALSE(harness.updates.empty());
    expectBox(harness.updates.back().box(), {0.5, 0.5, 0.3, 0.3});
    // Dragging the "nw" handle past the opposite corner stops at the minimum size.
    harness.updates.clear();
    drag(harness.viewport, {320, 180}, {630, 350});
    expectBox(harness.updates.back().box(), {0.78, 0.78, 0.02, 0.02});
    EXPECT_TRUE(harness.selections.empty()); // the selection never changed
}

TEST(ViewportPointer, KeyframedBoxRecordsItsMotionAtTheStudioTime)
{
    ViewportHarness harness({cueFrom(R"({"id":"kf","type":"video","action":"blur","startMs":0,"endMs":10000,
        "category":"nudity","box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2},"keyframes":[
        {"id":"kf-a","timeMs":0,"box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}},
        {"id":"kf-b","timeMs":4000,"box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}}]})")});
    harness.select("kf");
    // Paused at 2000 ms, away from both keyframes: one keyframe is added there.
    harness.showAt(2000);
    drag(harness.viewport, {384, 216}, {448, 216});
    auto keyframes = harness.cues[0].keyframes();
    ASSERT_EQ(keyframes.size(), 3u);
    EXPECT_EQ(keyframes[1].timeMs, 2000);
    expectBox(keyframes[1].box, {0.6, 0.5, 0.2, 0.2});
    expectBox(keyframes[0].box, {0.5, 0.5, 0.2, 0.2}); // the others stay

    // Paused 30 ms from the new keyframe: that one moves to the time and takes the new box,
    // dragged from where the box stood at 2030 ms (x 0.5985 on its way back to 0.5).
    harness.showAt(2030);
    drag(harness.viewport, {448, 216}, {448, 252});
    keyframes = harness.cues[0].keyframes();
    ASSERT_EQ(keyframes.size(), 3u);
    EXPECT_EQ(keyframes[1].timeMs, 2030);
    expectBox(keyframes[1].box, {0.5985, 0.6, 0.2, 0.2});

    // The same drag on a cue without keyframes changes its base box only.
    ViewportHarness plain({cueFrom(kBox)});
    plain.select("box");
    plain.showAt(2000);
    drag(plain.viewport, {384, 216}, {448, 216});
    EXPECT_FALSE(plain.cues[0].json().contains("keyframes"));
    expectBox(plain.cues[0].box(), {0.6, 0.5, 0.2, 0.2});
}

TEST(ViewportPointer, DisabledAndInactiveCuesCannotBePicked)
{
    ViewportHarness harness(
        {cueFrom(R"({"id":"off","type":"video","action":"blur","startMs":0,"endMs":10000,
        "enabled":false,"box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}})"),
         cueFrom(R"({"id":"later","type":"video","action":"blur","startMs":5000,"endMs":9000,
        "box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}})")});
    harness.showAt(500);
    drag(harness.viewport, {384, 216}, {448, 252});
    EXPECT_TRUE(harness.updates.empty());
    ASSERT_EQ(harness.selections.size(), 1u);
    EXPECT_FALSE(harness.selections[0].has_value()); // a press on empty picture
    EXPECT_EQ(harness.added.size(), 1u);
}

TEST(ViewportPointer, HoverShowsWhatAPressWouldDo)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.showAt(500);
    auto cursorAt = [&](QPointF at) {
        mouse(harness.viewport, QEvent::MouseMove, at, Qt::NoButton);
        return harness.viewport.cursor().shape();
    };
    EXPECT_EQ(cursorAt({384, 216}), Qt::PointingHandCursor); // another box: pick it
    EXPECT_EQ(cursorAt({100, 100}), Qt::CrossCursor);
    harness.select("box");
    EXPECT_EQ(cursorAt({384, 216}), Qt::SizeAllCursor);
    EXPECT_EQ(cursorAt({448, 252}), Qt::SizeFDiagCursor); // "se"
    EXPECT_EQ(cursorAt({448, 180}), Qt::SizeBDiagCursor); // "ne"
    EXPECT_EQ(cursorAt({384, 180}), Qt::SizeVerCursor);   // "n"
    EXPECT_EQ(cursorAt({320, 216}), Qt::SizeHorCursor);   // "w"
}

TEST(ViewportPointer, OutsideStudioModeThePictureTakesNoPointer)
{
    ViewportHarness harness({cueFrom(kBox)}, "movie");
    harness.showAt(500);
    drag(harness.viewport, {384, 216}, {448, 252});
    drag(harness.viewport, {64, 36}, {192, 108});
    EXPECT_TRUE(harness.selections.empty());
    EXPECT_TRUE(harness.updates.empty());
    EXPECT_TRUE(harness.added.empty());
    EXPECT_FALSE(harness.viewport.compareToggle()->isVisible());
}

TEST(ViewportPointer, CompareWipeStaysBetweenFiveAndNinetyFivePercent)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.viewport.show();
    EXPECT_EQ(harness.viewport.compareToggle()->text(), "Compare");
    EXPECT_TRUE(harness.viewport.studioHint()->isVisible());
    harness.viewport.compareToggle()->click();
    EXPECT_EQ(harness.viewport.compareToggle()->text(), "Split Wipe: ON");
    EXPECT_FALSE(harness.viewport.studioHint()->isVisible());
    EXPECT_EQ(harness.viewport.wipePercent(), 50);

    mouse(harness.viewport, QEvent::MouseButtonPress, {322, 300}, Qt::LeftButton);
    mouse(harness.viewport, QEvent::MouseMove, {-200, 300}, Qt::LeftButton);
    EXPECT_EQ(harness.viewport.wipePercent(), 5);
    mouse(harness.viewport, QEvent::MouseMove, {160, 300}, Qt::LeftButton);
    EXPECT_EQ(harness.viewport.wipePercent(), 25);
    mouse(harness.viewport, QEvent::MouseMove, {900, 300}, Qt::LeftButton);
    EXPECT_EQ(harness.viewport.wipePercent(), 95);
    mouse(harness.viewport, QEvent::MouseButtonRelease, {900, 300}, Qt::NoButton);
    // The press on the line never reached the boxes.
    EXPECT_TRUE(harness.added.empty());
    EXPECT_TRUE(harness.selections.empty());
}

} // namespace
