// The controller's persistence over a stand-in player and a store in memory: the draft's
// debounce and offer, the restore paths, the media cache, playback checkpoints and the resume
// question, and where Ctrl+S writes.
#include "fakeplayback.h"
#include "tests/support/eventloop.h"
#include "tests/support/tempdir.h"
#include "ui/model/document.h"
#include "ui/workspace/studiocontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::testsupport::runEventsFor;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Every chooser answers with nothing except the document save chooser. That one counts each time
// it is asked and returns saveTo, which is empty unless a test sets it, so a save that prompts
// gets no path and writes nothing.
struct Dialogs : StudioDialogs
{
    std::optional<QString> saveTo;
    int saveAsked = 0;
    std::optional<QString> chooseVideoFile() override { return std::nullopt; }
    std::optional<QString> chooseDocumentFile() override { return std::nullopt; }
    std::optional<QString> chooseDocumentSaveFile(const QString &) override
    {
        ++saveAsked;
        return saveTo;
    }
};

// Holds one controller together with its in-memory store, FakePlayback, dialogs and host channel.
// The controller is built only in start(), so a test can seed the store first and the draft offer
// is decided from that seeded content.
struct Studio
{
    std::unique_ptr<StudioStore> store = StudioStore::inMemory();
    // The test keeps this raw pointer to steer the player, while start() hands ownership to the
    // controller through unique_ptr. Calling start() twice on one Studio would hand the same
    // object over twice.
    FakePlayback *fake = new FakePlayback;
    Dialogs dialogs;
    std::vector<std::string> hostCalls;
    // Records each command's name and answers every command with the same companion path, so any
    // save routed through the host reports success.
    bridge::HostChannel host{[this](std::string_view command, const model::Json &) -> Result<model::Json> {
        hostCalls.emplace_back(command);
        return model::Json("/films/Clip.censor.json");
    }};
    std::unique_ptr<StudioController> controller;
    // Each notice is stored as "type: message", the form the expectations below compare against.
    std::vector<std::string> toasts;

    // Begins paused; a test sets playing itself when it needs an automatic start.
    Studio() { fake->playing = false; }
    // The studio starts: the draft is offered from what the store holds by then.
    StudioController &start()
    {
        controller = std::make_unique<StudioController>(std::unique_ptr<PlaybackPort>(fake), &host, &dialogs);
        QObject::connect(
            controller.get(), &StudioController::noticePosted,
            [this](const QString &, const QString &message, const QString &type, const QString &) {
                toasts.push_back(type.toStdString() + ": " + message.toStdString());
            });
        // Persistence starts after the notice connection, so notices posted while the draft is
        // read are caught too.
        controller->startPersistence(*store, {});
        return *controller;
    }
    // The player reports: one refresh of the studio.
    void playerNews()
    {
        fake->wake();
        QCoreApplication::processEvents();
    }
    // Reads the draft back through the same loader the controller uses, so an empty result means
    // either no draft or one that does not load.
    std::optional<DraftRecord> stored() const { return loadDraft(*store, {}); }
};

// Cue i spans i*1000 to i*1000+500 ms; with cues=2 that gives cue-0 at 0–500 and cue-1 at
// 1000–1500. A count of 0 gives a titled project that has a source and no cues.
model::Project projectWith(int cues, const std::string &source = "Film.mkv")
{
    model::Project project;
    project.setTitle("Film").setSourceFile(source);
    std::vector<model::Cue> list;
    for (int i = 0; i < cues; ++i)
        list.push_back(model::Cue::make("cue-" + std::to_string(i), "audio", "mute", i * 1000, i * 1000 + 500,
                                        "profanity", "low"));
    project.setCues(std::move(list));
    return project;
}

void storeDraft(StudioStore &store, const DraftRecord &draft)
{
    // Writes under kDraftKey directly, without the controller, as if an earlier run had left the
    // draft.
    store.write(kDraftKey, draftToJson(draft));
}

TEST(StudioPersistence, AChangeIsSavedAfterAQuietPeriodAndTheFirstLookSavesNothing)
{
    Studio studio;
    StudioController &controller = studio.start();
    EXPECT_EQ(controller.draftOffer(), nullptr);
    // 900 ms is past the 800 ms quiet period, yet the status stays Idle: the first project the
    // controller sees is not treated as a change.
    runEventsFor(900);
    EXPECT_EQ(controller.draftSaveStatus(), DraftAutosave::SaveStatus::Idle);

    controller.setProject(projectWith(1));
    // The status turns to Saving at once on the change, well before anything is written.
    EXPECT_EQ(controller.draftSaveStatus(), DraftAutosave::SaveStatus::Saving);
    runEventsFor(500);
    controller.setProject(projectWith(2)); // starts the wait again
    // Timeline: first change at 0, second at 500, check at 1000. Only 500 quiet ms have passed
    // since the last change, so nothing is stored yet.
    runEventsFor(500);
    EXPECT_FALSE(studio.stored()) << "written before 800 quiet ms";
    // At 1450 the quiet period has reached 950 ms, so the draft holds the second project's two
    // cues.
    runEventsFor(450);
    ASSERT_TRUE(studio.stored());
    EXPECT_EQ(studio.stored()->project.cues().size(), 2u);
    EXPECT_EQ(controller.draftSaveStatus(), DraftAutosave::SaveStatus::Saved);

    // Nothing worth saving clears the draft.
    controller.setProject(model::Project());
    // After the quiet period the key is removed rather than written with an empty project.
    runEventsFor(900);
    EXPECT_FALSE(studio.store->read(kDraftKey));
}

TEST(StudioPersistence, AnEditMadeWhilePlayingIsSavedThoughThePositionNeverStops)
{
    Studio studio;
    StudioController &controller = studio.start();
    controller.setProject(projectWith(1));
    // The playhead moves every 100 ms for six seconds: never a quiet 800 ms.
    bool saved = false;
    // At most 60 ticks of 100 ms each, which is six seconds. Every tick moves the position and
    // wakes the player, and the loop stops at the first tick that finds a stored draft.
    for (int tick = 1; tick <= 60 && !saved; ++tick) {
        studio.fake->now = tick * 100.0;
        studio.playerNews();
        runEventsFor(100);
        saved = studio.stored().has_value();
    }
    ASSERT_TRUE(saved) << "the edit was never saved while playing";
    EXPECT_EQ(studio.stored()->project.cues().size(), 1u);
}

TEST(StudioPersistence, TheOfferedDraftIsNotOverwrittenBeforeTheAnswer)
{
    Studio studio;
    DraftRecord draft;
    draft.project = projectWith(3);
    draft.subtitleTracks = {{"track-a", "English", {{"sub-1", 0, 900, "Hi"}}, false},
                            {"track-b", "French", {{"sub-2", 0, 900, "Salut"}}, false}};
    // The position stored with the draft; nothing below reads it back, because no video is
    // reopened here.
    draft.currentTimeMs = 42'000;
    storeDraft(*studio.store, draft);
    StudioController &controller = studio.start();
    ASSERT_NE(controller.draftOffer(), nullptr);
    // An edit made while the offer is pending. After the quiet period the store must still hold
    // the offered three-cue draft.
    controller.setProject(projectWith(1, "Other.mkv"));
    runEventsFor(900);
    EXPECT_EQ(studio.stored()->project.cues().size(), 3u);

    // Restoring answers the offer. Without a cached video the restore asks for the video to be
    // reopened, using the project's source name.
    controller.onRestoreDraft();
    EXPECT_EQ(controller.draftOffer(), nullptr);
    EXPECT_EQ(controller.project().cues().size(), 3u);
    EXPECT_EQ(controller.subtitleTracks().activeTrackId, "track-a"); // none stored: the first
    EXPECT_EQ(controller.reopenFilename(), QStringLiteral("Film.mkv"));
    EXPECT_EQ(studio.toasts.back(), "info: Restored 3 cues. Re-open video to resume playback.");
    // front() is the first notice posted and back() the latest; the restore posts both of them.
    EXPECT_EQ(studio.toasts.front(), "info: Restored auto-saved draft");
    controller.onUndo(); // the restore is one step of history
    EXPECT_EQ(controller.project().cues().size(), 1u);
}

TEST(StudioPersistence, DiscardClearsTheDraftAndTheMediaCache)
{
    Studio studio;
    DraftRecord draft;
    draft.project = projectWith(1);
    storeDraft(*studio.store, draft);
    // A cached-media record next to the draft, so the test can check that discarding clears both.
    studio.store->saveCachedMedia({"/films/Film.mkv", "Film.mkv", 1, 2, 3});
    StudioController &controller = studio.start();
    ASSERT_NE(controller.draftOffer(), nullptr);
    controller.onDiscardDraft();
    EXPECT_EQ(controller.draftOffer(), nullptr);
    EXPECT_FALSE(studio.store->read(kDraftKey));
    EXPECT_FALSE(studio.store->loadCachedMedia());
}

// A video name alone does not make a draft worth offering: it needs cues or subtitle lines.
TEST(StudioPersistence, DraftsWithoutCuesOrLinesAreNotOffered)
{
    Studio studio;
    DraftRecord draft;
    draft.project = projectWith(0);
    draft.videoFilename = "Film.mkv";
    storeDraft(*studio.store, draft);
    EXPECT_EQ(studio.start().draftOffer(), nullptr);
}

// The cache names the file; a restore reopens it only while it is the same file.
TEST(StudioPersistence, RestoreReopensTheCachedVideoOnlyWhenUnchanged)
{
    // Four states of the video between the first run and the restore. Only Unchanged lets the
    // restore reopen it.
    enum class Then { Unchanged, Grown, Removed, OtherVideoCached };
    for (Then then : {Then::Unchanged, Then::Grown, Then::Removed, Then::OtherVideoCached}) {
        // Each case gets a fresh folder and a fresh 4096-byte video.
        testsupport::TempDir dir;
        const auto video = dir.write("Film.mkv", std::string(4096, 'v'));
        // The second run. Its store is filled from the first run's before start() is called.
        Studio studio;
        {
            // A first run: the video is chosen, a cue made, the draft written.
            Studio first;
            StudioController &controller = first.start();
            controller.openSingleFile(QString::fromStdString(video.string()));
            if (then == Then::OtherVideoCached)
                controller.openSingleFile(QString::fromStdString(dir.write("Other.mkv", "o").string()));
            controller.setProject(projectWith(2));
            // The position the draft records; the restore must reopen the video at this point.
            first.fake->now = 30'000;
            // Writes at once, without waiting for the debounce.
            controller.saveDraftNow();
            ASSERT_TRUE(first.stored());
            EXPECT_TRUE(first.stored()->hasVideoInIDB);
            storeDraft(*studio.store, *first.stored());
            // Copies the media record too, since it is stored apart from the draft.
            studio.store->saveCachedMedia(*first.store->loadCachedMedia());
        }
        if (then == Then::Grown)
            testsupport::TempDir::writeTo(video, std::string(5000, 'v'));
        if (then == Then::Removed)
            std::filesystem::remove(video);
        StudioController &controller = studio.start();
        controller.onRestoreDraft();
        if (then == Then::Unchanged) {
            // Exactly one open, at the absolute path the first run cached.
            ASSERT_EQ(studio.fake->opened.size(), 1u);
            EXPECT_EQ(studio.fake->opened[0],
                      QFileInfo(QString::fromStdString(video.string())).absoluteFilePath().toStdString());
            EXPECT_EQ(controller.project().title(), "Film"); // the draft's Project, not renamed
            EXPECT_EQ(studio.toasts.back(), "success: Restored full session with video and 2 cues");
            EXPECT_FALSE(controller.reopenFilename());
            EXPECT_EQ(studio.fake->openedAtMs[0], 30'000); // where the draft stood
        } else {
            // Every other case opens nothing and falls back to asking for the video by the draft's
            // source name.
            EXPECT_TRUE(studio.fake->opened.empty());
            EXPECT_EQ(controller.reopenFilename(), QStringLiteral("Film.mkv"));
            EXPECT_EQ(studio.toasts.back(), "info: Restored 2 cues. Re-open video to resume playback.");
        }
    }
}

TEST(StudioPersistence, ACheckpointIsOfferedOncePerRunInTheViewingModes)
{
    Studio studio;
    // A checkpoint at 60000 ms of 100000, saved under the key Film.mkv through its own
    // PlaybackCheckpoints with a fixed clock.
    PlaybackCheckpoints(*studio.store, [] {
        return std::int64_t(1'765'000'000'000);
    }).save("Film.mkv", 60'000, 100'000);
    StudioController &controller = studio.start();
    studio.fake->duration = 100'000;
    controller.openMedia(QStringLiteral("/films/Film.mkv"));
    // The player is already playing when its news arrives, so the offer has to pause it and cancel
    // the automatic start.
    studio.fake->playing = true; // the automatic start came first
    studio.playerNews();
    ASSERT_TRUE(controller.resumeOffer());
    EXPECT_EQ(controller.resumeOffer()->currentTimeMs, 60'000);
    EXPECT_FALSE(studio.fake->playing);
    EXPECT_TRUE(studio.fake->autoplayCancelled);

    controller.onDismissResume();
    EXPECT_FALSE(controller.resumeOffer());
    // Another folder and other letter case, yet the checkpoint is still found under the same key,
    // and an offer is not repeated within a run.
    controller.openMedia(QStringLiteral("/other/FILM.MKV")); // the same key again in this run
    studio.playerNews();
    EXPECT_FALSE(controller.resumeOffer());
    // Dismissing leaves the stored checkpoint in place.
    EXPECT_TRUE(PlaybackCheckpoints(*studio.store, [] { return std::int64_t(0); }).get("Film.mkv"));

    Studio inStudio;
    PlaybackCheckpoints(*inStudio.store, [] { return std::int64_t(1); }).save("Film.mkv", 60'000, 100'000);
    StudioController &editing = inStudio.start();
    // In studio mode the opening is not met with an offer.
    editing.onSetMode("studio");
    inStudio.fake->duration = 100'000;
    editing.openMedia(QStringLiteral("/films/Film.mkv"));
    inStudio.playerNews();
    EXPECT_FALSE(editing.resumeOffer());
    editing.onSetMode("movie"); // considered already: not offered later
    // A changed duration makes the next update differ, so the controller takes another look after
    // the switch to movie mode; it still offers nothing.
    inStudio.fake->duration = 100'001;
    inStudio.playerNews();
    EXPECT_FALSE(editing.resumeOffer());
}

TEST(StudioPersistence, ResumeAndRestartAnswerTheQuestion)
{
    // Runs once answering resume and once answering restart, each with a fresh studio.
    for (bool resume : {true, false}) {
        Studio studio;
        PlaybackCheckpoints(*studio.store, [] { return std::int64_t(1); }).save("Film.mkv", 61'000, 100'000);
        StudioController &controller = studio.start();
        studio.fake->duration = 100'000;
        controller.openMedia(QStringLiteral("/films/Film.mkv"));
        studio.playerNews();
        ASSERT_TRUE(controller.resumeOffer());
        if (resume)
            controller.onResumeFromCheckpoint(61'000);
        else
            controller.onRestartFromCheckpoint();
        EXPECT_FALSE(controller.resumeOffer());
        EXPECT_TRUE(studio.fake->playing);
        EXPECT_EQ(studio.fake->seeks.back(), resume ? 61'000 : 0);
        EXPECT_EQ(studio.toasts.back(),
                  resume ? "success: Resumed playback at 1:01" : "info: Restarted playback from beginning");
        // Resuming keeps the checkpoint and restarting clears it.
        EXPECT_EQ(
            PlaybackCheckpoints(*studio.store, [] { return std::int64_t(1); }).get("Film.mkv").has_value(),
            resume);
    }
}

TEST(StudioPersistence, PausingKeepsOrClearsThePosition)
{
    // With a duration of 100000, pauses at 4900 and 90000 clear the checkpoint while 5000 and
    // 89900 keep it. The kept range therefore starts at 5000 ms and ends before 90000 ms.
    const std::vector<std::pair<double, bool>> cases{
        {4'900, false}, {5'000, true}, {89'900, true}, {90'000, false}};
    for (const auto &[position, kept] : cases) {
        Studio studio;
        StudioController &controller = studio.start();
        studio.fake->duration = 100'000;
        controller.openMedia(QStringLiteral("/films/Film.mkv"));
        // The update after opening lets the controller learn the duration before playback starts.
        studio.playerNews();
        controller.onPlay();
        studio.fake->now = position;
        controller.onPause();
        EXPECT_EQ(
            PlaybackCheckpoints(*studio.store, [] { return std::int64_t(1); }).get("Film.mkv").has_value(),
            kept)
            << position;
    }
}

TEST(StudioPersistence, SaveWritesTheCompanionOnlyWhileTheProjectNamesTheVideo)
{
    Studio studio;
    StudioController &controller = studio.start();
    controller.openSingleFile(QStringLiteral("/films/Clip.mkv"));
    // Adds a skip cue to the project opened for Clip.mkv.
    controller.onAddQuickCue({"skip"});
    // The project names the opened video, so the save goes through the host's companion command
    // and no dialog is shown.
    controller.onSave();
    EXPECT_EQ(studio.hostCalls, std::vector<std::string>{"save_companion_sidecar"});
    EXPECT_EQ(studio.dialogs.saveAsked, 0);

    // A document of other media opened since: Ctrl+S asks where instead.
    controller.setProject(projectWith(2, "Another Film.mkv"));
    // Both save paths now ask where to save. saveTo is empty, so neither one reaches the host.
    controller.onSave();
    controller.onSaveCompanionSidecar();
    EXPECT_EQ(studio.hostCalls.size(), 1u);
    EXPECT_EQ(studio.dialogs.saveAsked, 2);
}

} // namespace
