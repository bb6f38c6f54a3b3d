// The studio window over a stand-in player: what a drop of a folder opens.
#include "fakeplayback.h"
#include "tests/support/tempdir.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::workspace::testing::FakePlayback;

namespace {

TEST(MainWindowDrop, AFolderIsReadWithItsSubFoldersAndEveryFileOpens)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "film" / "subs");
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

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir.path() / "film").string()))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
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
    ASSERT_EQ(controller.subtitleTracks().tracks.size(), 2u);
    EXPECT_EQ(controller.subtitleTracks().activeTrack()->label, "English");
    EXPECT_EQ(controller.subtitleTracks().tracks[1].label, "French");
}

} // namespace
