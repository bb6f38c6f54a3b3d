// The box toolbar beside the selected mask box on the picture.
#include "viewportfixture.h"

#include "ui/playback/widgets/boxtoolbar.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast::playback;
using namespace veilcast::playback::testing;

namespace {

// x 0.5..0.7, y 0.5..0.7 of a 640 x 360 picture: pixels 320..448 by 180..252.
const char *kBox = R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":10000,
    "category":"nudity","box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2}})";

// Lists each keyframe's time in the cue's own order, so a test can compare the whole set in one
// check.
std::vector<double> keyframeTimes(const veilcast::model::Cue &cue)
{
    std::vector<double> times;
    for (const auto &keyframe : cue.keyframes())
        times.push_back(keyframe.timeMs);
    return times;
}

// The toolbar shows for a selected video cue with a box, even one outside the current time. An
// audio cue, a cue without a box and an unknown id hide it, and so do movie mode and an empty
// video source.
TEST(BoxToolbar, ShownForTheSelectedVideoBoxInStudioMode)
{
    ViewportHarness harness(
        {cueFrom(kBox), cueFrom(R"({"id":"later","type":"video","action":"blur","startMs":5000,"endMs":6000,
             "box":{"x":0.1,"y":0.5,"w":0.2,"h":0.2}})"),
         cueFrom(R"({"id":"a","type":"audio","action":"mute","startMs":0,"endMs":10000})"),
         cueFrom(R"({"id":"bare","type":"video","action":"blur","startMs":0,"endMs":10000})")});
    harness.showAt(500);
    BoxToolbar *toolbar = harness.viewport.boxToolbar();
    EXPECT_TRUE(toolbar->isHidden());
    harness.select("v");
    EXPECT_FALSE(toolbar->isHidden());
    // Among the shown cues, though not on the picture at this time.
    harness.select("later");
    EXPECT_FALSE(toolbar->isHidden());
    // "gone" is no cue at all, so selecting it must hide the toolbar just as the two cues without
    // a box do.
    for (const char *id : {"a", "bare", "gone"}) {
        harness.select(id);
        EXPECT_TRUE(toolbar->isHidden()) << id;
    }
    harness.select("v");
    harness.viewport.setMode("movie");
    EXPECT_TRUE(toolbar->isHidden());
    harness.viewport.setMode("studio");
    EXPECT_FALSE(toolbar->isHidden());
    // Clearing the source hides the toolbar although the cue stays selected.
    harness.viewport.setVideoSource(QString());
    EXPECT_TRUE(toolbar->isHidden());
}

// The box spans x 320..448 and y 180..252, so its centre is at x 384 and there is room above it
// for the toolbar.
TEST(BoxToolbar, SitsOverOrUnderTheBoxAndFollowsIt)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.select("v");
    harness.showAt(500);
    BoxToolbar *toolbar = harness.viewport.boxToolbar();
    // Over the box: its bottom edge 8 px above the box's top (180), centred on the box (384).
    EXPECT_EQ(toolbar->geometry().bottom() + 1, 172);
    EXPECT_NEAR(toolbar->geometry().center().x(), 384, 1);

    // Dragged up to a top of 0.05: the toolbar moves under the box, 8 px below its bottom.
    QTest::mousePress(&harness.viewport, Qt::LeftButton, Qt::NoModifier, QPoint(384, 216));
    // The press at y 216 is the box's middle. Moving to y 54 shifts the box up 162 px, which is
    // 0.45 of 360, taking its top from 0.5 to 0.05 (18 px). That leaves too little room above for
    // the toolbar.
    QTest::mouseMove(&harness.viewport, QPoint(384, 54));
    QTest::mouseRelease(&harness.viewport, Qt::LeftButton, Qt::NoModifier, QPoint(384, 54));
    ASSERT_FALSE(harness.updates.empty());
    EXPECT_NEAR(harness.cues[0].box().y, 0.05, 1e-9);
    EXPECT_EQ(toolbar->geometry().top(), 98); // (0.05 + 0.2) x 360 + 8

    // At the left edge the centre stays at 5 % of the width.
    auto edge = harness.cues[0];
    // A box at x 0 and 0.04 wide has its centre at 12.8 px, but the toolbar's centre is held at 32
    // px, 5 % of 640.
    edge.setBox({0, 0.5, 0.04, 0.2});
    harness.cues[0] = edge;
    // setCues pushes the edited box in, and the toolbar follows it without a new selection.
    harness.viewport.setCues(harness.cues);
    EXPECT_NEAR(toolbar->geometry().center().x(), 32, 1);
}

// Switching to pixelate sets a block size of 20 and drops the radius. Switching back gives a
// radius of 24, not the 30 it had, and only blur shows the radius group.
TEST(BoxToolbar, MaskKindAndRadius)
{
    ViewportHarness harness({cueFrom(R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":10000,
        "box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2},"params":{"blurRadius":30}})")});
    harness.select("v");
    harness.showAt(500);
    BoxToolbar *toolbar = harness.viewport.boxToolbar();
    EXPECT_EQ(toolbar->kindButton(0)->text(), " Blur");
    EXPECT_EQ(toolbar->kindButton(1)->toolTip(), "Pixelate Block Filter");
    EXPECT_TRUE(toolbar->kindButton(0)->isChecked());
    EXPECT_EQ(toolbar->radiusValue()->text(), "30");
    EXPECT_EQ(toolbar->radiusSlider()->toolTip(), "Blur Radius: 30px");

    toolbar->kindButton(1)->click();
    EXPECT_EQ(harness.cues[0].action(), "pixelate");
    EXPECT_EQ(harness.cues[0].params().pixelBlockSize, 20);
    EXPECT_FALSE(harness.cues[0].params().blurRadius);
    EXPECT_TRUE(toolbar->kindButton(1)->isChecked());
    EXPECT_FALSE(toolbar->kindButton(0)->isChecked());
    EXPECT_TRUE(toolbar->radiusGroup()->isHidden());

    toolbar->kindButton(0)->click();
    EXPECT_EQ(harness.cues[0].params().blurRadius, 24);
    EXPECT_FALSE(toolbar->radiusGroup()->isHidden());
    toolbar->radiusSlider()->setValue(41); // the toolbar's slider steps by 1
    EXPECT_EQ(harness.cues[0].params().blurRadius, 41);
    EXPECT_EQ(toolbar->radiusSlider()->toolTip(), "Blur Radius: 41px");
}

// At 1100 both k1 (1000) and k2 (1120) are in reach. The toggle removes k1, the earlier one,
// leaving only 1120.
TEST(BoxToolbar, KeyframeToggleTakesTheFirstKeyframeInReach)
{
    ViewportHarness harness({cueFrom(R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":10000,
        "box":{"x":0.5,"y":0.5,"w":0.2,"h":0.2},"keyframes":[
        {"id":"k1","timeMs":1000,"box":{"x":0.1,"y":0.5,"w":0.2,"h":0.2}},
        {"id":"k2","timeMs":1120,"box":{"x":0.3,"y":0.5,"w":0.2,"h":0.2}}]})")});
    harness.select("v");
    harness.showAt(1100);
    QPushButton *toggle = harness.viewport.boxToolbar()->keyframeButton();
    EXPECT_EQ(toggle->text(), "◆ Keyframe");
    EXPECT_EQ(toggle->toolTip(), "Remove Keyframe at Current Time");
    toggle->click();
    EXPECT_EQ(keyframeTimes(harness.cues[0]), std::vector<double>{1120});

    // Away from every keyframe: one is added at the picture's time with the box it shows.
    harness.showAt(3000);
    EXPECT_EQ(toggle->text(), "◇ +Keyframe");
    EXPECT_EQ(toggle->toolTip(), "Add Keyframe at Current Time");
    // At 3000, past k2, the picture shows k2's box at x 0.3. The new keyframe takes that box, and
    // the toggle returns to its filled form.
    toggle->click();
    EXPECT_EQ(keyframeTimes(harness.cues[0]), (std::vector<double>{1120, 3000}));
    EXPECT_NEAR(harness.cues[0].keyframes()[1].box.x, 0.3, 1e-9);
    EXPECT_EQ(toggle->text(), "◆ Keyframe");
}

// Presses on a caption, on the toolbar's own frame and on a track button must stay in the toolbar.
// There must be no box drawn, no selection, no cue added and no drag, only the track change.
TEST(BoxToolbar, PressesNeverReachThePicture)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.select("v");
    harness.showAt(500);
    BoxToolbar *toolbar = harness.viewport.boxToolbar();
    // The caption is found among the toolbar's labels by its text "Trk"; the test stops if no
    // label matches.
    QLabel *caption = nullptr;
    for (QLabel *label : toolbar->findChildren<QLabel *>())
        if (label->text() == "Trk")
            caption = label;
    ASSERT_NE(caption, nullptr);
    // On a caption, on the frame between controls and on a button: no drawing, no selection, no drag.
    QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Drawing is checked between press and release, since it would begin on the press.
    QTest::mousePress(toolbar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_FALSE(harness.viewport.editor().drawing());
    QTest::mouseRelease(toolbar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseClick(toolbar->trackButton(2), Qt::LeftButton);
    EXPECT_TRUE(harness.selections.empty());
    EXPECT_TRUE(harness.added.empty());
    EXPECT_FALSE(harness.viewport.editor().drag());
    ASSERT_EQ(harness.updates.size(), 1u); // the track button's change only
    EXPECT_EQ(harness.updates[0].trackIndex(), 2);
    EXPECT_TRUE(toolbar->trackButton(2)->isChecked());
    EXPECT_FALSE(toolbar->trackButton(0)->isChecked());
    EXPECT_EQ(toolbar->trackButton(0)->toolTip(), "Move to Video Track Layer V1");
}

// Each button goes to its own callback. The duplicate gets the whole cue and the delete gets its
// id; deselecting is counted once and hides the toolbar.
TEST(BoxToolbar, DuplicateDeleteAndDeselect)
{
    ViewportHarness harness({cueFrom(kBox)});
    harness.select("v");
    harness.showAt(500);
    BoxToolbar *toolbar = harness.viewport.boxToolbar();
    EXPECT_EQ(toolbar->deleteButton()->toolTip(), "Delete Box (Del / Backspace)");
    toolbar->duplicateButton()->click();
    toolbar->deleteButton()->click();
    ASSERT_EQ(harness.duplicated.size(), 1u);
    EXPECT_EQ(harness.duplicated[0].id(), "v");
    EXPECT_EQ(harness.deleted, std::vector<std::string>{"v"});
    toolbar->deselectButton()->click();
    EXPECT_EQ(harness.deselected, 1);
    EXPECT_TRUE(toolbar->isHidden());

    // Without a duplicate operation the button is left out.
    VideoViewport::Callbacks bare;
    // These callbacks have only onSelectCue, which hands the id back to the viewport so that
    // selecting still works.
    bare.onSelectCue = [&](const std::optional<std::string> &id) {
        harness.viewport.setSelectedCueId(id);
    };
    harness.viewport.setCallbacks(bare);
    harness.select("v");
    EXPECT_TRUE(toolbar->duplicateButton()->isHidden());
    // Deselecting then falls back to clearing the selection.
    toolbar->deselectButton()->click();
    EXPECT_TRUE(toolbar->isHidden());
}

} // namespace
