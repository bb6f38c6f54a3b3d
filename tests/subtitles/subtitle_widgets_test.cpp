// The subtitle windows offscreen, over the real controller with a stand-in player.
#include "tests/support/tempdir.h"
#include "tests/workspace/fakeplayback.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/widgets/profanityscannerdialog.h"
#include "ui/subtitles/widgets/subtitledialogs.h"
#include "ui/subtitles/widgets/subtitlelinemodel.h"
#include "ui/subtitles/widgets/subtitlequickmenu.h"
#include "ui/subtitles/widgets/subtitlesyncdialog.h"
#include "ui/subtitles/widgets/subtitletrackmanager.h"
#include "ui/workspace/studiocontroller.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::subtitles;
using veilcast::workspace::StudioController;
using veilcast::workspace::StudioDialog;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Owns one controller over a fake player. The raw fake pointer stays usable after the controller
// takes ownership, and it is declared first so it exists when the controller is built.
struct Session
{
    FakePlayback *fake = new FakePlayback;
    StudioController controller{std::unique_ptr<workspace::PlaybackPort>(fake)};

    // Gives the film a 60-second length in both the fake and the controller, so edits that clamp
    // to the film's end have a bound.
    Session()
    {
        fake->duration = 60000;
        controller.onDurationChange(60000);
    }
    // Replaces every track with a single active track "t" holding the given lines.
    void lines(SubtitleList given)
    {
        controller.setSubtitleTracks({{"t", "English", std::move(given), true}});
    }
    // Returns a copy of the active track's lines, read afresh on each call so it reflects later
    // edits.
    SubtitleList active() const { return controller.subtitleTracks().activeSubtitles(); }
};

// Returns the first button whose text, tooltip or accessible name equals the given text, so
// icon-only buttons are found by their tooltip. It returns nullptr when none matches, which the
// tests use to check a label.
QAbstractButton *buttonNamed(QWidget &root, const QString &text)
{
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>())
        if (button->text() == text || button->toolTip() == text || button->accessibleName() == text)
            return button;
    return nullptr;
}

SubtitleList numbered(int count)
{
    SubtitleList lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(
            {"l" + std::to_string(i), i * 2000.0, i * 2000.0 + 1500, "Line number " + std::to_string(i)});
    return lines;
}

TEST(SubtitleSyncDialog, ButtonsShiftTheLinesAndTheBannerSaysSo)
{
    Session session;
    session.lines({{"a", 10000, 12000, "First"}, {"b", 20000, 21000, "Second"}});
    // The first line, "a" at 10000, is selected from the start. The playhead at 12345.6 therefore
    // shifts everything by 2345.6 ms, shown rounded as 12.35s on the button and +2.35s in the
    // banner.
    session.fake->now = 12345.6;
    SubtitleSyncDialog dialog(session.controller);
    EXPECT_EQ(buttonNamed(dialog, QStringLiteral("Snap Selected to Playhead (12.35s)")) != nullptr, true);

    buttonNamed(dialog, QStringLiteral("Snap Selected to Playhead (12.35s)"))->click();
    EXPECT_EQ(dialog.banner(), QStringLiteral("Shifted all subtitles by +2.35s to match playhead!"));
    EXPECT_DOUBLE_EQ(session.active()[0].startMs, 12345.6);

    // The snap moved "b" to 22345.6, so a -500 nudge leaves it at 21845.6.
    buttonNamed(dialog, QStringLiteral("-500ms"))->click();
    EXPECT_EQ(dialog.banner(), QStringLiteral("Nudged subtitles by -500ms"));
    EXPECT_DOUBLE_EQ(session.active()[1].startMs, 21845.6);

    // The dialog has several line edits, and the shift amount is the one with the "±ms"
    // placeholder.
    auto *field = dialog.findChild<QLineEdit *>();
    for (QLineEdit *each : dialog.findChildren<QLineEdit *>())
        if (each->placeholderText() == QStringLiteral("±ms"))
            field = each;
    // Text with no leading number reads as 0, so Shift moves nothing.
    QTest::keyClicks(field, QStringLiteral("abc"));
    buttonNamed(dialog, QStringLiteral("Shift"))->click();
    EXPECT_DOUBLE_EQ(session.active()[1].startMs, 21845.6) << "text that is no number shifts nothing";
    field->clear();
    // From an empty field, each Up press raises the amount by 50, so two presses give 100. Return
    // then applies it, taking "b" from 21845.6 to 21945.6.
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), QStringLiteral("100"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(session.active()[1].startMs, 21945.6);
    EXPECT_TRUE(field->text().isEmpty()) << "the amount goes back to 0";
}

TEST(SubtitleSyncDialog, SearchNumbersTheShownRowsAndEditsReachTheTrack)
{
    Session session;
    session.lines({{"a", 0, 1000, "Nothing here"},
                   {"b", 2000, 3000, "Damn it, we need to extract immediately!"},
                   {"c", 4000, 5000, "Another"}});
    SubtitleSyncDialog dialog(session.controller);
    // The search box is found by its placeholder. The match ignores case, so "DAMN" finds only
    // line "b".
    auto *search = dialog.findChild<QLineEdit *>();
    for (QLineEdit *each : dialog.findChildren<QLineEdit *>())
        if (each->placeholderText() == QStringLiteral("Search dialogue..."))
            search = each;
    QTest::keyClicks(search, QStringLiteral("DAMN"));
    SubtitleLineModel &model = dialog.lineModel();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString().toStdString(),
              "Damn it, we need to extract immediately!");
    EXPECT_TRUE(model.data(model.index(0), Qt::AccessibleTextRole).toString().startsWith("Line 1,"))
        << "rows are numbered among the shown rows";

    // Typing in a row's field changes the track at once, and the row stays being edited.
    model.setData(model.index(0), QStringLiteral("Darn it"), Qt::EditRole);
    // Shown row 0 is line "b", index 1 in the track, so the edit lands there.
    EXPECT_EQ(session.active()[1].text, "Darn it");
    EXPECT_EQ(model.rowCount(), 1) << "the row being typed in stays until the search changes";

    search->clear();
    EXPECT_EQ(model.rowCount(), 3);
    // Deleting the selected last line selects the first remaining line, "a", rather than the
    // adjacent "b".
    dialog.selectLine(std::string("c"));
    dialog.deleteLine("c");
    EXPECT_EQ(dialog.selectedId(), "a") << "the first line, not the neighbour";
    EXPECT_EQ(session.active().size(), 2u);
}

TEST(SubtitleSyncDialog, AddingCensoringAndExportingWorkOnAnEmptyStudio)
{
    Session session; // no tracks at all
    session.fake->now = 5000;
    SubtitleSyncDialog dialog(session.controller);
    // With no tracks there are no lines, so censoring reports that nothing was found.
    dialog.censorFromSubtitles();
    EXPECT_EQ(dialog.banner(), QStringLiteral("No profanity found in current subtitles."));
    // With no track to hold it, adding a line creates a track labelled "Default Subtitles". The
    // line is placed at the playhead (5000) and selected.
    dialog.addLineAtPlayhead();
    ASSERT_EQ(session.controller.subtitleTracks().tracks.size(), 1u);
    EXPECT_EQ(session.controller.subtitleTracks().tracks[0].label, "Default Subtitles");
    EXPECT_EQ(session.active()[0].startMs, 5000);
    EXPECT_EQ(dialog.selectedId(), session.active()[0].id);

    dialog.lineModel().setData(dialog.lineModel().index(0), QStringLiteral("Oh hell no"), Qt::EditRole);
    // The edited text holds one flagged word, and its bleep starts 50 ms before the line's 5000 ms
    // start, at 4950.
    dialog.censorFromSubtitles();
    EXPECT_EQ(dialog.banner(), QStringLiteral("Created 1 audio bleep cues from subtitles!"));
    ASSERT_EQ(session.controller.project().cues().size(), 1u);
    EXPECT_EQ(session.controller.project().cues()[0].startMs(), 4950);

    testsupport::TempDir dir;
    const QString target = QString::fromStdString((dir.path() / "out.vtt").string());
    QString suggested;
    // A hook stands in for the save dialog, records the suggested name and returns a path in the
    // temp dir. Passing true asks for VTT, so the file must equal writeVtt of the active lines.
    dialog.chooseSaveFile = [&](const QString &name) -> std::optional<QString> {
        suggested = name;
        return target;
    };
    dialog.exportFile(true);
    EXPECT_EQ(suggested, QStringLiteral("synced_subtitles.vtt"));
    EXPECT_EQ(testsupport::readAll(dir.path() / "out.vtt"), writeVtt(session.active()));

    // A load that finds nothing leaves the lines.
    dialog.chooseOpenFile = [&]() -> std::optional<QString> {
        // The file holds only blank lines, so parsing yields no cues and the current line stays.
        return QString::fromStdString(dir.write("blank.srt", "\n\n").string());
    };
    dialog.loadFile();
    EXPECT_EQ(dialog.banner(), QStringLiteral("No valid subtitle cues found in file."));
    EXPECT_EQ(session.active().size(), 1u);
}

TEST(SubtitleSyncDialog, AFifteenThousandLineFileIsAListNotAWidgetPerLine)
{
    Session session;
    session.lines(numbered(15000));
    SubtitleSyncDialog dialog(session.controller);
    // Showing the dialog at a real size lays out and paints the list, so any per-line row widgets
    // would be counted below.
    dialog.resize(1000, 700);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.lineModel().rowCount(), 15000);
    EXPECT_LT(dialog.findChildren<QWidget *>().size(), 200) << "rows are drawn, not made of widgets";
}

TEST(SubtitleTrackManager, ImportRenameAndDeleteTalkThroughTheBanner)
{
    Session session;
    testsupport::TempDir dir;
    std::vector<std::string> banner;
    SubtitleTrackManager manager(session.controller);
    // Banner messages arrive in order through onNotify, and chooseFile stands in for the open-file
    // dialog.
    manager.onNotify = [&](const std::string &message) {
        banner.push_back(message);
    };
    manager.chooseFile = [&]() -> std::optional<QString> {
        return QString::fromStdString(
            dir.write("Movie.fr.srt", "1\n00:00:01,000 --> 00:00:02,000\nBonjour\n").string());
    };
    EXPECT_NE(buttonNamed(manager, QStringLiteral("Subtitles Off")), nullptr);
    // The import's label drops only the final extension, so "Movie.fr.srt" becomes "Movie.fr". The
    // empty track is numbered by the track count, here 2.
    manager.importTrack();
    manager.newEmptyTrack();
    EXPECT_EQ(banner, (std::vector<std::string>{"Added track \"Movie.fr\" with 1 subtitles!",
                                                "Created new subtitle track: Track 2"}));
    QApplication::processEvents(); // rows are rebuilt

    // The new empty track became active, so its id is the active id.
    const std::string second = *session.controller.subtitleTracks().activeTrackId;
    manager.startRename(second);
    QLineEdit *field = nullptr;
    for (QLineEdit *each : manager.findChildren<QLineEdit *>())
        if (each->accessibleName() == QStringLiteral("Track name"))
            field = each;
    ASSERT_NE(field, nullptr);
    // Surrounding spaces are trimmed, and Return commits the rename and leaves rename mode.
    field->setText(QStringLiteral("  Director's notes "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(banner.back(), "Track renamed");
    EXPECT_EQ(session.controller.subtitleTracks().tracks[1].label, "Director's notes");
    EXPECT_FALSE(manager.renaming());

    QApplication::processEvents();
    buttonNamed(manager, QStringLiteral("Delete track"))->click(); // the first row's
    EXPECT_EQ(banner.back(), "Deleted subtitle track");
    // Deleting the imported first track leaves only the renamed one.
    EXPECT_EQ(session.controller.subtitleTracks().tracks.size(), 1u);
}

TEST(SubtitleQuickMenu, ChoosingATrackAndTheStyleActsAtOnce)
{
    Session session;
    // "en" is flagged active and has three lines; "fr" has two.
    session.controller.setSubtitleTracks(
        {{"en", "English", numbered(3), true}, {"fr", "French", numbered(2), false}});
    SubtitleQuickMenu menu(session.controller);
    bool advanced = false;
    menu.onOpenAdvanced = [&] {
        advanced = true;
    };
    // Toggling the hidden menu shows it.
    menu.toggle(nullptr);
    ASSERT_TRUE(menu.isVisible());
    // The first tab's title carries the number of tracks.
    EXPECT_EQ(menu.tabs().tabText(0), QStringLiteral("Subtitles 2"));
    // Row 0 is "Subtitles Off", followed by one row per track labelled with its line count. The
    // active row starts with a check mark.
    ASSERT_EQ(menu.trackList().count(), 3);
    EXPECT_TRUE(menu.trackList().item(1)->text().endsWith(QStringLiteral("English (3)")));
    EXPECT_TRUE(menu.trackList().item(1)->text().startsWith(QStringLiteral("✓")));

    // Emitting the signal directly stands in for a mouse click. Choosing "Subtitles Off" clears
    // the active id at once, but the rows are rebuilt only after events run, so the check mark
    // moves then.
    Q_EMIT menu.trackList().itemClicked(menu.trackList().item(0)); // "Subtitles Off"
    EXPECT_FALSE(session.controller.subtitleTracks().activeTrackId);
    QApplication::processEvents();
    EXPECT_TRUE(menu.trackList().item(0)->text().startsWith(QStringLiteral("✓")));

    // Style buttons write straight into the controller's subtitle style. Gold sets the colour to
    // "#f59e0b" and Bold Text turns bold on.
    buttonNamed(menu, QStringLiteral("Gold"))->click();
    buttonNamed(menu, QStringLiteral("Bold Text"))->click();
    EXPECT_EQ(session.controller.settings().subtitleStyle.textColor, "#f59e0b");
    EXPECT_TRUE(session.controller.settings().subtitleStyle.bold);

    // The advanced button calls onOpenAdvanced and hides the menu.
    buttonNamed(menu, QStringLiteral("Sync & Advanced Settings..."))->click();
    EXPECT_TRUE(advanced);
    EXPECT_FALSE(menu.isVisible());
}

TEST(ProfanityScannerDialog, TheSampleFindsTwoTermsAndAddsTwoBleeps)
{
    // Built without a controller, the scanner hands its cues out only through onAddCues. Its
    // starting text is a sample with two flagged terms.
    ProfanityScannerDialog dialog;
    std::vector<model::Cue> added;
    dialog.onAddCues = [&](const std::vector<model::Cue> &cues) {
        added = cues;
    };
    buttonNamed(dialog, QStringLiteral("Scan Transcript for Inappropriate Language"))->click();
    // The add button's label carries the number of findings.
    EXPECT_NE(buttonNamed(dialog, QStringLiteral("Add 2 Cues")), nullptr);
    dialog.text().setPlainText(QStringLiteral("edited")); // the last findings are kept
    buttonNamed(dialog, QStringLiteral("Add 2 Cues"))->click();
    ASSERT_EQ(added.size(), 2u);
    // The first bleep runs from 16450 to 17900 ms, and bleep is the action when none is chosen.
    EXPECT_EQ(added[0].startMs(), 16450);
    EXPECT_EQ(added[0].endMs(), 17900);
    EXPECT_EQ(added[1].startMs(), 38450);
    EXPECT_EQ(added[1].action(), "bleep");

    ProfanityScannerDialog clean;
    clean.text().setPlainText(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nDamn\n"));
    // Choosing "Silence Mute" before scanning makes each found term a mute cue.
    buttonNamed(clean, QStringLiteral("Silence Mute"))->click();
    clean.scan();
    EXPECT_NE(buttonNamed(clean, QStringLiteral("Add 1 Cue")), nullptr) << "singular for one";
    std::vector<model::Cue> muted;
    // The hook is set after the scan, and addCues uses whichever hook is set when it runs.
    clean.onAddCues = [&](const std::vector<model::Cue> &cues) {
        muted = cues;
    };
    clean.addCues();
    ASSERT_EQ(muted.size(), 1u);
    EXPECT_EQ(muted[0].action(), "mute");
}

TEST(SubtitleDialogs, TheWindowsFollowTheControllersOpenDialogs)
{
    Session session;
    QWidget window;
    // The windows are created when the controller opens their dialog, with the given window as
    // parent.
    SubtitleDialogs dialogs(session.controller, &window);
    session.controller.openDialog(StudioDialog::Subtitles);
    ASSERT_NE(dialogs.syncDialog(), nullptr);
    EXPECT_TRUE(dialogs.syncDialog()->isVisible());
    // Rejecting the sync dialog also marks it closed in the controller.
    dialogs.syncDialog()->reject();
    EXPECT_FALSE(session.controller.isDialogOpen(StudioDialog::Subtitles)) << "closing tells the controller";

    session.controller.openDialog(StudioDialog::ProfanityScanner);
    ASSERT_NE(dialogs.scannerDialog(), nullptr);
    // Adding the sample's two cues puts them into the project and closes the scanner dialog.
    dialogs.scannerDialog()->scan();
    dialogs.scannerDialog()->addCues();
    EXPECT_EQ(session.controller.project().cues().size(), 2u);
    EXPECT_FALSE(session.controller.isDialogOpen(StudioDialog::ProfanityScanner));
}

} // namespace
