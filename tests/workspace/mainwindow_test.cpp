// The studio window over a stand-in player: what a drop of a folder opens.
#include "fakeplayback.h"
#include "tests/support/tempdir.h"
#include "ui/playback/widgets/transportbar.h"
#include "ui/playback/widgets/videodropzone.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/workspace/core/playbackcheckpoints.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"
#include "ui/workspace/widgets/studiodialoghost.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Builds film/ holding a fake video, a companion document with one cue "k", and two subtitle files
// one folder deeper in subs/. Dropping the folder alone must open all three.
TEST(MainWindowDrop, AFolderIsReadWithItsSubFoldersAndEveryFileOpens)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "film" / "subs");
    // The bytes are not a real video. FakePlayback only records the path it is asked to open.
    std::ofstream(dir.path() / "film" / "Film.mkv") << "not really a film";
    std::ofstream(dir.path() / "film" / "Film.censor.json")
        << R"({"metadata":{"title":"Film"},"cues":[{"id":"k","type":"skip","action":"skip","startMs":0,"endMs":5}]})";
    for (const char *name : {"subs/Film.en.srt", "subs/Film.fr.srt"})
        std::ofstream(dir.path() / "film" / name) << "1\n00:00:01,000 --> 00:00:02,000\nLine\n";

    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));
    MainWindow window(controller);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The enter event and the drop event share one mime payload: a single local-file URL naming
    // the folder, not a file.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir.path() / "film").string()))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The overlay is found by its object name. It must show while the drag hovers and hide once
    // the drop lands.
    QWidget *overlay = window.findChild<QWidget *>(QStringLiteral("dropOverlay"));
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_FALSE(overlay->isVisible());

    // The folder is opened as a movie folder: the film, its subtitles matched by name (English
    // first and active), its document.
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(fake.opened[0], (dir.path() / "film" / "Film.mkv").string());
    ASSERT_EQ(controller.project().cues().size(), 1u);
    EXPECT_EQ(controller.project().cues()[0].id(), "k");
    // Two tracks are matched by name from subs/. The labels come out as "English" and "French",
    // English is first and active.
    ASSERT_EQ(controller.subtitleTracks().tracks.size(), 2u);
    EXPECT_EQ(controller.subtitleTracks().activeTrack()->label, "English");
    EXPECT_EQ(controller.subtitleTracks().tracks[1].label, "French");
}

// In ShellFirst mode the window starts with no transport bar and emits built once the rest has
// been made. The keys pressed in between must still act on the session.
TEST(MainWindowShellFirst, PaintsThePictureBeforeMakingTheRestAndKeepsAKeyPressedMeanwhile)
{
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));
    MainWindow window(controller, nullptr, MainWindow::Build::ShellFirst);
    // The spy is attached before show(), so an early emission of built is still counted.
    QSignalSpy built(&window, &MainWindow::built);
    // Holds how many times built had fired when the viewport first painted. A value of 0 means the
    // picture came first, and -1 means the viewport never painted.
    int builtAtFirstPaint = -1;
    QObject::connect(window.viewport(), &playback::VideoViewport::firstPainted,
                     [&] { builtAtFirstPaint = static_cast<int>(built.count()); });
    EXPECT_FALSE(window.findChild<playback::TransportBar *>());

    window.show();
    QApplication::setActiveWindow(&window);
    // Keys act on the session from the start, before the bars exist.
    QTest::keyClick(&window, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(fake.playing);
    EXPECT_TRUE(controller.isDialogOpen(StudioDialog::CommandPalette));

    // wait() runs the event loop for up to 5 s until built fires.
    ASSERT_TRUE(built.wait(5000));
    EXPECT_EQ(builtAtFirstPaint, 0);
    auto *transport = window.findChild<playback::TransportBar *>();
    ASSERT_TRUE(transport);
    EXPECT_TRUE(transport->isVisible());
    // The palette asked for before it could be made opens once it is.
    QDialog *palette = window.dialogHost()->dialog(StudioDialog::CommandPalette);
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
}

// The window is never shown, so it never paints. built must still arrive within three times
// kLongestShellWaitMs, leaving the transport bar made.
TEST(MainWindowShellFirst, AWindowThatIsNeverPaintedIsFinishedAllTheSame)
{
    StudioController controller(std::make_unique<FakePlayback>());
    MainWindow window(controller, nullptr, MainWindow::Build::ShellFirst);
    QSignalSpy built(&window, &MainWindow::built);
    ASSERT_TRUE(built.wait(MainWindow::kLongestShellWaitMs * 3));
    EXPECT_TRUE(window.findChild<playback::TransportBar *>());
}

} // namespace

// Two PlaybackCheckpoints share the controller's store and use fixed clocks of 1,000,000 and
// 2,000,000. The card must show the later save, Heist.
TEST(MainWindowDropArea, ShowsTheLastVideoPlayedUntilARestoredFileIsNamed)
{
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));
    PlaybackCheckpoints checkpoints(controller.keyValueStore(), [] { return std::int64_t{1'000'000}; });
    checkpoints.save("Older.mkv", 60'000, 600'000);
    PlaybackCheckpoints later(controller.keyValueStore(), [] { return std::int64_t{2'000'000}; });
    // 3,723,000 of 6,000,000 ms gives the "62%" and "1:02:03 of 1:40:00" expected below.
    later.save("Heist.2019.mkv", 3'723'000, 6'000'000);

    MainWindow window(controller);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *zone = window.findChild<playback::VideoDropZone *>();
    ASSERT_TRUE(zone);
    ASSERT_TRUE(zone->showsRecentVideo());
    const auto text = [zone](const char *name) {
        return zone->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(text("recentName"), "Heist.2019.mkv");
    EXPECT_EQ(text("recentPercent"), "62%");
    EXPECT_EQ(text("recentLeftOff"), "Left off at 1:02:03 of 1:40:00.");

    // A video on screen hides the whole drop area; back to empty, the card is read again.
    controller.openMedia(QStringLiteral("/films/Other.mkv"));
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_FALSE(zone->isVisible());

    // While a restored file name is set, the recent-video card stays hidden. Clearing it with
    // nullopt brings the same card back.
    zone->setRestoredFilename(QStringLiteral("Film.mkv"));
    EXPECT_FALSE(zone->showsRecentVideo());
    zone->setRestoredFilename(std::nullopt);
    EXPECT_TRUE(zone->showsRecentVideo());
}

// A zone made on its own: a percent of 0 leaves the percent label empty, and nullopt removes the
// card.
TEST(VideoDropZone, AStartedVideoShowsNoPercentAndNoCheckpointNoCard)
{
    playback::VideoDropZone zone;
    zone.setRecentVideo(playback::RecentVideo{"Film.mkv", 0, "Left off at 0:06 of 1:00:00."});
    EXPECT_TRUE(zone.showsRecentVideo());
    EXPECT_EQ(zone.findChild<QLabel *>(QStringLiteral("recentPercent"))->text(), "");
    zone.setRecentVideo(std::nullopt);
    EXPECT_FALSE(zone.showsRecentVideo());
}
