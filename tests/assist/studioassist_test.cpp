// The assistants in the studio controller over a stand-in player: shot cuts found after opening
// and kept in the store, a skip widened to its shot and a region tracked, each one undo step.
#include "tests/assist/generatedclips.h"
#include "tests/support/eventloop.h"
#include "tests/support/peers.h"
#include "tests/support/tempdir.h"
#include "tests/workspace/fakeplayback.h"
#include "ui/model/document.h"
#include "ui/workspace/core/studiostore.h"
#include "ui/workspace/engine/studioengine.h"
#include "ui/workspace/studiocontroller.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;
using namespace veilcast::testsupport;
using veilcast::workspace::testing::FakePlayback;

namespace {

model::Project projectWith(const std::string &cues)
{
    auto project = model::parseProject(R"({"metadata":{"title":"t"},"cues":)" + cues + "}");
    EXPECT_TRUE(project.ok());
    return *project;
}

class StudioAssist : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ffmpegAvailable())
            VEILCAST_PEER_MISSING("ffmpeg is not installed");
    }
    // The clip made by ffmpeg in the test's folder; empty (with the failure recorded) when it could
    // not be made.
    std::string makeClip(const char *name, const QStringList &args)
    {
        const std::string path = (m_dir.path() / name).string();
        std::string error;
        if (runFfmpeg(args + QStringList{QString::fromStdString(path)}, &error))
            return path;
        ADD_FAILURE() << error;
        return {};
    }

    TempDir m_dir;
};

} // namespace

TEST_F(StudioAssist, ShotCutsAreFoundAfterOpeningKeptInTheStoreAndWidenASkipInOneStep)
{
    const ShotsClip clip = shotsClip();
    const std::string path = makeClip("shots.mp4", clip.ffmpegArgs);
    ASSERT_FALSE(path.empty());
    auto store = StudioStore::inMemory();

    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    fake.duration = 28320;
    StudioEngine engine;
    StudioController controller(std::move(owned));
    controller.attachEngine(engine);
    controller.startPersistence(*store, {});
    controller.onSetMode("studio");
    controller.openSingleFile(QString::fromStdString(path));
    ASSERT_TRUE(waitUntil([&] { return !controller.shotCuts().empty(); }, 60000));
    ASSERT_EQ(controller.shotCuts().size(), clip.cutsMs.size());
    // The file heads the index of stored cuts, which keeps the store from growing without end.
    const auto index = store->read("veilcast_shot_cuts_index_v1");
    ASSERT_TRUE(index);
    EXPECT_NE(index->find("shots.mp4"), std::string::npos) << *index;

    // A second studio over the same store has them at once, without scanning.
    StudioController again(std::make_unique<FakePlayback>());
    again.attachEngine(engine);
    again.startPersistence(*store, {});
    again.openSingleFile(QString::fromStdString(path));
    EXPECT_EQ(again.shotCuts(), controller.shotCuts());

    // A short skip made at the playhead inside the shot from 2280 to 3840 ms.
    controller.setProject(
        projectWith(R"([{"id":"s","type":"skip","action":"skip","startMs":2900,"endMs":3100}])"));
    fake.now = 3000;
    controller.onWidenToShot("s");
    const model::Cue *widened = controller.project().findCue("s");
    ASSERT_TRUE(widened);
    EXPECT_NEAR(widened->startMs(), 2280, clip.frameMs);
    EXPECT_NEAR(widened->endMs(), 3840, clip.frameMs);
    controller.onUndo();
    EXPECT_EQ(controller.project().findCue("s")->startMs(), 2900);
    EXPECT_EQ(controller.project().findCue("s")->endMs(), 3100);
}

TEST_F(StudioAssist, TrackingMotionWritesTheKeyframesAsOneUndoStep)
{
    const ObjectClip clip;
    const std::string path = makeClip("object.mp4", clip.ffmpegArgs());
    ASSERT_FALSE(path.empty());

    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    fake.duration = 8000;
    StudioEngine engine;
    StudioController controller(std::move(owned));
    controller.attachEngine(engine);
    controller.openSingleFile(QString::fromStdString(path));
    // The object at the start: 64, 72, 160 x 120 of 640 x 360.
    controller.setProject(projectWith(
        R"([{"id":"v","type":"video","action":"blur","startMs":0,"endMs":3000,"box":{"x":0.1,"y":0.2,"w":0.25,"h":0.3333333333333333}}])"));
    const int undoDepthBefore = controller.canUndo() ? 1 : 0;
    fake.now = 0;
    double shownDone = -1; // the most done the top bar was told while tracking
    QObject::connect(&controller, &StudioController::assistActivityChanged, [&] {
        const auto activity = controller.assistActivity();
        if (activity.label == "Tracking motion")
            shownDone = std::max(shownDone, activity.done);
    });
    controller.onTrackMotion("v");
    EXPECT_TRUE(controller.isTracking());
    EXPECT_EQ(controller.assistActivity().label, "Tracking motion");
    ASSERT_TRUE(waitUntil([&] { return !controller.isTracking(); }, 60000));
    EXPECT_GT(shownDone, 0.5);
    EXPECT_TRUE(controller.assistActivity().label.empty());
    const model::Cue *tracked = controller.project().findCue("v");
    ASSERT_TRUE(tracked);
    const auto keyframes = tracked->keyframes();
    ASSERT_GE(keyframes.size(), 2u);
    EXPECT_EQ(keyframes.front().timeMs, 0);
    EXPECT_NEAR(keyframes.back().timeMs, 3000, 40);
    // Where the object really is at the last keyframe.
    const ObjectClip::Box real = clip.at(keyframes.back().timeMs / 1000);
    EXPECT_NEAR(keyframes.back().box.x, real.x / 640, 0.05);
    EXPECT_NEAR(keyframes.back().box.y, real.y / 360, 0.05);

    controller.onUndo();
    EXPECT_FALSE(controller.project().findCue("v")->hasKeyframes());
    EXPECT_EQ(controller.canUndo() ? 1 : 0, undoDepthBefore);
}

TEST_F(StudioAssist, TheShotCutSearchShowsItsProgressAndStopsWithoutMarks)
{
    const ShotsClip clip = shotsClip();
    const std::string path = makeClip("shots.mp4", clip.ffmpegArgs);
    ASSERT_FALSE(path.empty());

    StudioEngine engine;
    StudioController controller(std::make_unique<FakePlayback>());
    controller.attachEngine(engine);
    controller.onSetMode("studio");
    controller.openSingleFile(QString::fromStdString(path));
    EXPECT_EQ(controller.assistActivity().label, "Finding shot cuts");
    // Stopped as the first progress shows, even if the scan's result is already on its way.
    double stoppedAt = 0;
    QObject::connect(&controller, &StudioController::assistActivityChanged, [&] {
        const auto activity = controller.assistActivity();
        if (stoppedAt == 0 && activity.done > 0) {
            stoppedAt = activity.done;
            controller.onStopAssist();
        }
    });
    ASSERT_TRUE(waitUntil([&] { return stoppedAt > 0; }, 60000));
    EXPECT_LT(stoppedAt, 1);
    EXPECT_TRUE(controller.assistActivity().label.empty());
    runEventsFor(300);
    EXPECT_TRUE(controller.shotCuts().empty());
    EXPECT_TRUE(controller.assistActivity().label.empty());
}
