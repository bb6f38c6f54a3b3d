// The studio controller over a stand-in player: what it compiles, when it runs the playback
// step and how it wakes, without a window or a media engine.
#include "fakeplayback.h"
#include "tests/support/eventloop.h"
#include "ui/model/document.h"
#include "ui/workspace/studiocontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::testsupport::runEventsFor;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Wraps a cue array in a minimal titled document and parses it; the EXPECT records a parse failure
// in the calling test.
model::Project projectWith(const char *cues)
{
    auto project = model::parseProject(std::string(R"({"metadata":{"title":"t"},"cues":)") + cues + "}");
    EXPECT_TRUE(project.ok());
    return *project;
}

TEST(StudioController, PlanFollowsTheDocumentAndTheFamilyFilter)
{
    // The reference is taken before the unique_ptr moves into the controller, which then owns the
    // fake; the test reads the fake's recorded state through it.
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));
    int projectSignals = 0;
    QObject::connect(&controller, &StudioController::projectChanged, [&] { ++projectSignals; });

    controller.setProject(projectWith(R"([
        {"id":"v","type":"video","action":"blur","startMs":0,"endMs":1000,"category":"violence"},
        {"id":"a","type":"audio","action":"mute","startMs":0,"endMs":1000,"category":"profanity"}])"));
    ASSERT_TRUE(controller.plan());
    EXPECT_EQ(controller.plan()->activeAt(model::CueKind::Video, 500'000).size(), 1u);

    // Turning off the violence family suspends the video cue in the compiled plan, while the audio
    // cue in the profanity family stays active.
    controller.setCategoryEnabled("violence", false);
    EXPECT_TRUE(controller.plan()->activeAt(model::CueKind::Video, 500'000).empty());
    EXPECT_EQ(controller.plan()->activeAt(model::CueKind::Audio, 500'000).size(), 1u);
    EXPECT_TRUE(controller.plan()->findById("v")->suspended);
    EXPECT_EQ(fake.plan, controller.plan());           // playback applies the same plan
    EXPECT_EQ(controller.project().cues().size(), 2u); // the document keeps the cue
    // One projectChanged comes from setProject and one from the filter change.
    EXPECT_EQ(projectSignals, 2);

    controller.setCategoryEnabled("violence", true);
    EXPECT_EQ(controller.plan()->activeAt(model::CueKind::Video, 500'000).size(), 1u);
}

TEST(StudioController, CuesItCannotApplyAreReportedOnceAndKept)
{
    StudioController controller(std::make_unique<FakePlayback>());
    QStringList warnings;
    QObject::connect(&controller, &StudioController::noticePosted,
                     [&](const QString &, const QString &text, const QString &type, const QString &) {
                         if (type == "warning")
                             warnings << text;
                     });
    // "whisper" is not an audio action the plan can apply, so it produces a warning that names the
    // cue by its label.
    const char *cues
        = R"([{"id":"w","type":"audio","action":"whisper","startMs":0,"endMs":10,"label":"Odd one"}])";
    controller.setProject(projectWith(cues));
    controller.setProject(projectWith(cues)); // an unrelated edit does not repeat it
    // Exactly one warning after two identical setProject calls: the same cue is not reported
    // twice.
    EXPECT_EQ(
        warnings,
        QStringList{"Cue \"Odd one\": Unknown audio action \"whisper\": kept in the document, not applied"});
    EXPECT_EQ(controller.project().cues().size(), 1u);
}

TEST(StudioController, EveryChangeCanBeUndoneAndTheLabelledOnesAreAnnounced)
{
    StudioController controller(std::make_unique<FakePlayback>());
    QStringList infos;
    QObject::connect(&controller, &StudioController::noticePosted,
                     [&](const QString &, const QString &text, const QString &type, const QString &action) {
                         if (type == "info" && action == "Undo")
                             infos << text;
                     });
    controller.setProject(
        projectWith(R"([{"id":"a","type":"audio","action":"mute","startMs":0,"endMs":10}])"));
    // Adding a box cue posts an info notice that carries an Undo action, which is what the
    // listener collects.
    controller.onAddBoxCue({0.1, 0.1, 0.2, 0.2});
    ASSERT_EQ(controller.project().cues().size(), 2u);
    EXPECT_TRUE(controller.selectedCueId().has_value()); // the new box is selected
    EXPECT_TRUE(infos.contains("Added Region Blur cue"));
    EXPECT_EQ(controller.plan()->cues().size(), 2u);

    // Undo brings back the single-cue document, and the plan is compiled again from it.
    controller.onUndo();
    EXPECT_EQ(controller.project().cues().size(), 1u);
    EXPECT_EQ(controller.plan()->cues().size(), 1u);      // playback follows the undone document
    EXPECT_FALSE(controller.selectedCueId().has_value()); // its cue is gone
    EXPECT_TRUE(controller.canRedo());

    controller.onRedo();
    EXPECT_EQ(controller.project().cues().size(), 2u);
    EXPECT_EQ(infos.count("Added Region Blur cue"), 1); // redo raises nothing
}

TEST(StudioController, StepsOnlyWhilePlaying)
{
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));

    runEventsFor(150);
    EXPECT_EQ(fake.steps, 0);
    EXPECT_EQ(fake.eventRounds, 0); // a paused studio does nothing until the player wakes it

    controller.onTogglePlay();
    runEventsFor(150);
    // While playing, the event loop drives repeated steps: more than three in 150 ms.
    EXPECT_GT(fake.steps, 3);

    controller.onTogglePlay();
    // After the pause, the event-round count taken now must not grow during the next 150 ms.
    const int roundsWhenPaused = fake.eventRounds;
    runEventsFor(150);
    EXPECT_EQ(fake.eventRounds, roundsWhenPaused);
}

TEST(StudioController, PlayerWakesAreCoalescedIntoOneRefresh)
{
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));
    // The controller has installed a wake callback on the fake, and the test calls it the way the
    // player would.
    ASSERT_TRUE(fake.wake);

    // A hundred wakes from another thread, all made before the event loop runs, must merge into a
    // single event round on the controller's thread.
    std::thread player([&] {
        for (int i = 0; i < 100; ++i)
            fake.wake();
    });
    player.join();
    runEventsFor(50);
    EXPECT_EQ(fake.eventRounds, 1);

    fake.wake(); // a later notification gets its own refresh
    runEventsFor(50);
    EXPECT_EQ(fake.eventRounds, 2);
}

} // namespace
