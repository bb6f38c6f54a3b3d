// The menu bar, the tools menu, the palette and the shortcut sheet on the studio window over a
// stand-in player: what they show, what they call, and that the keys open them.
#include "fakeplayback.h"
#include "ui/model/document.h"
#include "ui/render/widgets/renderdialog.h"
#include "ui/workspace/core/issuereport.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/aboutdialog.h"
#include "ui/workspace/widgets/commandpalette.h"
#include "ui/workspace/widgets/issuereportdialog.h"
#include "ui/workspace/widgets/mainwindow.h"
#include "ui/workspace/widgets/studiodialoghost.h"
#include "ui/workspace/widgets/studiomenubar.h"
#include "ui/workspace/widgets/toolsmenu.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Two cues: a profanity bleep at 12300 ms and a violence skip at 40000 ms. The parse result is
// used directly, so this JSON must stay parseable.
model::Project twoCues()
{
    return *model::parseProject(R"({"metadata":{"title":"Film"},"cues":[
      {"id":"a","type":"audio","action":"bleep","startMs":12300,"endMs":13000,"category":"profanity"},
      {"id":"b","type":"skip","action":"skip","startMs":40000,"endMs":42000,"category":"violence"}]})");
}

// A studio window over a FakePlayback, made the active window before any test step runs.
struct Studio
{
    Studio()
    {
        // The raw pointer is kept before the fake moves into the controller, so tests can read
        // what the player was asked to do.
        auto owned = std::make_unique<FakePlayback>();
        fake = owned.get();
        controller = std::make_unique<StudioController>(std::move(owned));
        window = std::make_unique<MainWindow>(*controller);
        // The pointer away from where pop-ups open: on a display, a row under it is selected.
        QCursor::setPos(QPoint(0, 0));
        // As the studio starts: shown, raised and given the keyboard (on X11 as offscreen).
        window->bringToFront();
        // Key presses below are routed by the active window and its focus, so the fixture waits
        // until the window is reported active.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Presses go where the platform sends them: the focus widget, or the window without one.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        // The focus widget gets the key if there is one; otherwise an open popup gets it, and
        // failing that the window.
        QWidget *focus = QApplication::focusWidget();
        QWidget *target
            = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : window.get();
        if (focus)
            target = focus;
        // Keys whose shortcut depends on the typed character, such as "?", are sent with that
        // text; other keys are sent as plain key clicks.
        if (text.isEmpty())
            QTest::keyClick(target, key, modifiers);
        else
            QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
    }
    template<typename T> T *child(const char *name) const
    {
        // Looks a widget up by its object name among the window's descendants; the result is null
        // when no widget has that name.
        return window->findChild<T *>(QString::fromUtf8(name));
    }
    // The dialog the host holds for that kind; the tests treat null as not shown.
    QDialog *shown(StudioDialog which) const { return window->dialogHost()->dialog(which); }

    FakePlayback *fake = nullptr;
    // Members are destroyed in reverse order, so the window, which is built on the controller,
    // goes before the controller.
    std::unique_ptr<StudioController> controller;
    std::unique_ptr<MainWindow> window;
};

TEST(StudioMenuBar, UndoAndRedoOnlyInTheStudioAndEnabledByTheHistory)
{
    Studio studio;
    auto *undo = studio.child<QPushButton>("undoButton");
    auto *redo = studio.child<QPushButton>("redoButton");
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isVisible()); // "movie" at start
    EXPECT_TRUE(studio.child<QPushButton>("modeMovie")->isChecked());

    studio.child<QPushButton>("modeStudio")->click();
    EXPECT_EQ(studio.controller->settings().mode, "studio");
    EXPECT_TRUE(undo->isVisible());
    EXPECT_FALSE(undo->isEnabled()); // disabled, not absent
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_FALSE(studio.child<QPushButton>("modeMovie")->isChecked());

    // Loading a document is an undoable change, so Undo becomes enabled and the rules line counts
    // the document's two cues.
    studio.controller->setProject(twoCues());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(studio.child<QLabel>("rulesLine")->text(),
              "Smart Redaction & Auto-Skip Engine \u2022 2 active rules");
    // Undoing the only change empties the undo history and makes redo available.
    undo->click();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    // rulesText uses the singular "rule" for a count of one.
    EXPECT_EQ(StudioMenuBar::rulesText(1), "Smart Redaction & Auto-Skip Engine \u2022 1 active rule");

    // The hidden interface hides the bar; the keys still open the palette.
    studio.controller->onSetMode("player");
    // In player mode, one cycle of the interface visibility leaves neither the studio bar nor the
    // native menu bar visible.
    studio.controller->onCycleUiVisibility();
    EXPECT_FALSE(studio.window->studioMenuBar()->isVisible());
    EXPECT_FALSE(studio.window->menuBar()->isVisible());
    // Ctrl+K still opens the command palette with the bars hidden.
    studio.press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(studio.shown(StudioDialog::CommandPalette));
}

TEST(StudioMenuBar, AutosaveStatusAndDiskLink)
{
    Studio studio;
    auto *status = studio.child<QLabel>("saveStatus");
    // Each autosave state maps to its own label: a leading space before the text, and an empty
    // label when idle.
    for (auto [state, text] : {std::pair{"saving", " Saving..."}, {"saved", " Auto-Saved"}, {"idle", ""}}) {
        studio.window->studioMenuBar()->setAutosaveStatus(state);
        EXPECT_EQ(status->text(), QString::fromUtf8(text));
    }
    // The linked-disk button and the sidecar entry stay hidden until a media file is open.
    EXPECT_FALSE(studio.child<QPushButton>("linkedButton")->isVisible());
    EXPECT_FALSE(studio.window->toolsMenu()->entry("Save Companion Sidecar")->isVisible());
    studio.controller->openMedia(QStringLiteral("/films/Film.mkv"));
    EXPECT_TRUE(studio.child<QPushButton>("linkedButton")->isVisible());
    EXPECT_TRUE(studio.window->toolsMenu()->entry("Save Companion Sidecar")->isVisible());
}

TEST(ToolsMenu, FamilyFiltersSetTheSettingsAndNudityViolenceMovesBoth)
{
    Studio studio;
    ToolsMenu *menu = studio.window->toolsMenu();
    QAction *both = menu->entry("Filter Nudity / Violence");
    studio.controller->setCategoryEnabled("nudity", false);
    // The combined entry stays checked while either of its two families is still on.
    EXPECT_TRUE(both->isChecked()); // violence is still on
    // Triggering it while checked turns both families off, and triggering it again turns both back
    // on.
    both->trigger();
    EXPECT_FALSE(studio.controller->settings().enabledCategories.at("violence"));
    EXPECT_FALSE(studio.controller->settings().enabledCategories.at("nudity"));
    both->trigger();
    EXPECT_TRUE(studio.controller->settings().enabledCategories.at("violence"));
    EXPECT_TRUE(studio.controller->settings().enabledCategories.at("nudity"));

    // These entries switch autoSkip and the profanity family off from their starting on state.
    menu->entry("Auto-Skip Graphic Scenes")->trigger();
    EXPECT_FALSE(studio.controller->settings().autoSkip);
    menu->entry("Filter Audio Profanity")->trigger();
    EXPECT_FALSE(studio.controller->settings().enabledCategories.at("profanity"));

    // Ticking a filter in the open menu leaves it open.
    menu->popup(studio.window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The click turns violence off again, and the menu must still be visible afterwards.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(both).center());
    EXPECT_FALSE(studio.controller->settings().enabledCategories.at("violence"));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST(ToolsMenu, EntriesOpenTheirDialogsAndTheMenuBarCarriesTheMenu)
{
    Studio studio;
    ToolsMenu *menu = studio.window->toolsMenu();
    EXPECT_TRUE(studio.window->menuBar()->actions().contains(menu->menuAction()));
    const std::pair<const char *, StudioDialog> entries[] = {
        {"Export for Players (VLC/mpv)...", StudioDialog::PlayerExport},
        {"FFmpeg Hard-Burn", StudioDialog::Ffmpeg},
        {"AI Censor Scanner", StudioDialog::ProfanityScanner},
        {"Subtitles & Sync", StudioDialog::Subtitles},
        {"About Veilcast", StudioDialog::About},
        {"Report Issue / Feedback", StudioDialog::IssueReport},
        {"Keyboard Shortcuts", StudioDialog::Shortcuts},
        {"Command Palette", StudioDialog::CommandPalette},
    };
    // Each entry must open its own dialog; each is closed again so that every entry starts with no
    // dialog open.
    for (const auto &[text, dialog] : entries) {
        SCOPED_TRACE(text);
        QAction *action = menu->entry(QString::fromUtf8(text));
        ASSERT_TRUE(action);
        action->trigger();
        EXPECT_TRUE(studio.controller->isDialogOpen(dialog));
        studio.controller->closeDialog(dialog);
    }
    // The entry's text carries a tab-separated hint after the label.
    EXPECT_EQ(menu->entry("Open Video File...")->text(), "Open Video File...\tMP4 / WebM");
    // Shown as written: no letter of "Subtitles & Sync" turns into an accelerator.
    EXPECT_EQ(menu->entry("Subtitles & Sync")->iconText(), "Subtitles & Sync");
}

TEST(CommandPalette, KeysFilterWrapRunAndClose)
{
    Studio studio;
    studio.controller->setProject(twoCues());
    studio.fake->duration = 60000;
    studio.press(Qt::Key_K, Qt::ControlModifier);
    auto *palette = qobject_cast<CommandPalette *>(studio.shown(StudioDialog::CommandPalette));
    ASSERT_TRUE(palette);
    ASSERT_TRUE(palette->queryField()->hasFocus());
    // More than two rows are needed, so that wrapping from the first row to the last differs from
    // a single step.
    const int rows = static_cast<int>(palette->shownRows().size());
    ASSERT_GT(rows, 2);

    studio.press(Qt::Key_Up); // wraps from the first to the last
    EXPECT_EQ(palette->selectedIndex(), rows - 1);
    studio.press(Qt::Key_Down); // and back
    EXPECT_EQ(palette->selectedIndex(), 0);
    // Moves off the first row, so the reset caused by typing below can be seen.
    studio.press(Qt::Key_Down);
    QTest::keyClicks(palette->queryField(), "12.3"); // typing starts from the first row again
    EXPECT_EQ(palette->selectedIndex(), 0);
    // "12.3" matches only the cue starting at 12300 ms, which is listed under the id "cue-a".
    ASSERT_EQ(palette->shownRows().size(), 1u);
    EXPECT_EQ(palette->shownRows()[0].id, "cue-a");
    // Enter runs the selected row: the player seeks to the cue's start and the palette closes.
    studio.press(Qt::Key_Return);
    EXPECT_EQ(studio.fake->seeks.empty() ? -1.0 : studio.fake->seeks.back(), 12300);
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::CommandPalette));
    // Processing events lets the close finish in the dialog host before the test checks it.
    QApplication::processEvents();
    EXPECT_FALSE(studio.shown(StudioDialog::CommandPalette));

    // Reopened: empty query, first row. Nothing matches: Enter does nothing, the text names it.
    studio.press(Qt::Key_K, Qt::ControlModifier);
    palette = qobject_cast<CommandPalette *>(studio.shown(StudioDialog::CommandPalette));
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->query().isEmpty());
    // A query starting with "[" matches nothing, leaves no rows and is quoted exactly as typed in
    // the empty label.
    QTest::keyClicks(palette->queryField(), "[zz");
    EXPECT_TRUE(palette->shownRows().empty());
    EXPECT_EQ(palette->emptyLabel()->text(), "No matching commands or cues found for \"[zz\".");
    // With no row to run, Enter leaves the palette open, while Escape closes it.
    studio.press(Qt::Key_Return);
    EXPECT_TRUE(studio.controller->isDialogOpen(StudioDialog::CommandPalette));
    studio.press(Qt::Key_Escape);
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::CommandPalette));
}

TEST(CommandPalette, ACommandOpensItsDialog)
{
    Studio studio;
    studio.controller->openDialog(StudioDialog::CommandPalette);
    auto *palette = qobject_cast<CommandPalette *>(studio.shown(StudioDialog::CommandPalette));
    ASSERT_TRUE(palette);
    // "cheatsheet" finds the shortcuts command, and running it closes the palette and opens the
    // sheet.
    palette->setQuery(QStringLiteral("cheatsheet"));
    studio.press(Qt::Key_Return);
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::CommandPalette));
    EXPECT_TRUE(studio.controller->isDialogOpen(StudioDialog::Shortcuts));
    EXPECT_TRUE(studio.shown(StudioDialog::Shortcuts));
}

TEST(ShortcutsDialog, QuestionMarkOpensItAndGotItCloses)
{
    Studio studio;
    // "?" is typed as Shift plus the question-mark key, so the event also carries "?" as its text.
    studio.press(Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"));
    QDialog *sheet = studio.shown(StudioDialog::Shortcuts);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // The sheet is checked through its label texts: a section heading, a row description and a key
    // combination.
    const auto labels = sheet->findChildren<QLabel *>();
    auto has = [&](const QString &text) {
        return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; });
    };
    EXPECT_TRUE(has("TRANSPORT & SHUTTLING"));
    EXPECT_TRUE(has("Reverse shuttle (-1x, -2x, -4x)"));
    EXPECT_TRUE(has("Ctrl + K / Cmd + K"));
    // The "Got it" button closes the sheet, and the controller records it as closed.
    sheet->findChild<QPushButton *>(QStringLiteral("shortcutsGotIt"))->click();
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::Shortcuts));
}

TEST(RenderEntry, TheToolsMenuAndTheFfmpegDialogOpenTheRenderDialog)
{
    Studio studio;
    QAction *entry = studio.window->toolsMenu()->entry("Render Censored Copy...");
    ASSERT_TRUE(entry);
    entry->trigger(); // no video yet: a notice instead
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::Render));
    // The refusal shows up as a warning toast in the controller's list.
    ASSERT_FALSE(studio.controller->toasts().empty());
    EXPECT_EQ(studio.controller->toasts().back().type, "warning");

    studio.controller->openMedia(QStringLiteral("/films/Film.mkv"));
    entry->trigger();
    EXPECT_TRUE(qobject_cast<render::RenderDialog *>(studio.shown(StudioDialog::Render)));
    // Rejecting the dialog and processing events must leave the controller recording it as closed.
    studio.shown(StudioDialog::Render)->reject();
    QApplication::processEvents();
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::Render));

    studio.window->toolsMenu()->entry("FFmpeg Hard-Burn")->trigger();
    QDialog *ffmpeg = studio.shown(StudioDialog::Ffmpeg);
    ASSERT_TRUE(ffmpeg);
    // The FFmpeg dialog's render button hands over: it closes its own dialog and the render dialog
    // opens in its place.
    ffmpeg->findChild<QPushButton *>(QStringLiteral("renderButton"))->click();
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::Ffmpeg));
    EXPECT_TRUE(qobject_cast<render::RenderDialog *>(studio.shown(StudioDialog::Render)));
}

TEST(PlayerExportEntry, TheExportDialogLeadsToTheFfmpegDialogAndRecordsExports)
{
    Studio studio;
    studio.controller->setProject(twoCues());
    studio.window->toolsMenu()->entry("Export for Players (VLC/mpv)...")->trigger();
    QDialog *exports = studio.shown(StudioDialog::PlayerExport);
    ASSERT_TRUE(exports);
    // Copying the export records one export_generated analytics event with the format, the action
    // and the document's cue count of two.
    exports->findChild<QPushButton *>(QStringLiteral("copyButton"))->click();
    const model::Json events = studio.window->analytics().getAnalyticsEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["type"], "export_generated");
    EXPECT_EQ(events[0]["properties"]["format"], "ass_subs");
    EXPECT_EQ(events[0]["properties"]["action"], "copy");
    EXPECT_EQ(events[0]["properties"]["cuesCount"], 2);
    // Baking closes the export dialog and continues in the FFmpeg dialog.
    exports->findChild<QPushButton *>(QStringLiteral("bakeButton"))->click();
    EXPECT_FALSE(studio.controller->isDialogOpen(StudioDialog::PlayerExport));
    EXPECT_TRUE(studio.shown(StudioDialog::Ffmpeg));
}

TEST(AboutDialog, OpensOnDeveloperShowsTheSessionAndSwitchesAnalytics)
{
    Studio studio;
    studio.fake->duration = 125000;
    // The version badge opens About on its first tab.
    studio.child<QPushButton>("versionBadge")->click();
    auto *about = qobject_cast<AboutDialog *>(studio.shown(StudioDialog::About));
    ASSERT_TRUE(about);
    EXPECT_EQ(about->tabs()->currentIndex(), 0);
    // 125000 ms is 125 seconds, shown as minutes and zero-padded seconds: 2:05.
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("aboutDuration"))->text(), "2:05");
    EXPECT_EQ(about->countersText(), "1 0 0"); // this window's session_start
    about->tabs()->setCurrentIndex(1);
    // Turning analytics off on the second tab resets the counters to "0 0 0" and relabels the
    // toggle "Enable".
    about->toggleAnalytics();
    EXPECT_FALSE(studio.window->analytics().isAnalyticsEnabled());
    EXPECT_EQ(about->countersText(), "0 0 0");
    EXPECT_EQ(about->findChild<QPushButton *>(QStringLiteral("analyticsToggle"))->text(), "Enable");
    about->reject();
    QApplication::processEvents();

    // The app name opens the same dialog, again on the first tab and not on the tab last shown.
    studio.child<QPushButton>("appName")->click(); // reopened: "Developer" again
    about = qobject_cast<AboutDialog *>(studio.shown(StudioDialog::About));
    ASSERT_TRUE(about);
    EXPECT_EQ(about->tabs()->currentIndex(), 0);
    EXPECT_EQ(AboutDialog::durationText(0), "0:00");
    // 59999 ms shows as 0:59, so a partial second is dropped rather than rounded.
    EXPECT_EQ(AboutDialog::durationText(59999), "0:59");
}

TEST(IssueReportDialog, BlankReportsAreNotStoredAndTheTrackerGetsTheMarkdown)
{
    Studio studio;
    // One recorded client error shows in the summary as "1 recent error logged".
    studio.window->errors().recordClientError("event loop", "boom");
    studio.window->toolsMenu()->entry("Report Issue / Feedback")->trigger();
    auto *report = qobject_cast<IssueReportDialog *>(studio.shown(StudioDialog::IssueReport));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->summaryLine()->text().endsWith("Mode: movie (1 recent error logged)"));
    report->titleField()->setText(QStringLiteral("   "));
    report->descriptionField()->setPlainText(QStringLiteral("Skips late"));
    // A title made only of spaces fails even with a description filled in, and nothing is
    // recorded.
    EXPECT_FALSE(report->submit()); // only blanks as the title
    EXPECT_FALSE(report->showsRecorded());
    // The session moves on while the form is open: the form starts again with fresh diagnostics.
    report->titleField()->setText(QStringLiteral("Draft"));
    // Changing the mode resets the open form: the typed title is dropped and the summary shows the
    // new mode.
    studio.controller->onSetMode("studio");
    EXPECT_TRUE(report->titleField()->text().isEmpty());
    EXPECT_TRUE(report->summaryLine()->text().contains("Mode: studio"));
    // The spaces around the title are trimmed from what reaches the tracker.
    report->titleField()->setText(QStringLiteral(" Skip too late "));
    report->descriptionField()->setPlainText(QStringLiteral("Skips late"));
    ASSERT_TRUE(report->submit());
    EXPECT_TRUE(report->showsRecorded());
    QString opened;
    // openUrl is replaced, so the test captures the address instead of opening it.
    report->openUrl = [&](const QString &url) {
        opened = url;
    };
    report->openTracker();
    // The tracker address holds the upper-case category in brackets and the title,
    // percent-encoded, followed by the body parameter.
    EXPECT_TRUE(opened.startsWith(QString::fromUtf8(kIssueTrackerNewIssue)
                                  + "?title=%5BPLAYBACK_CRASH%5D%20Skip%20too%20late&body="));
    // The Markdown copy on the clipboard starts with the heading and the category, and it includes
    // the recorded error as JSON.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        "### [Veilcast Issue] Skip too late\n**Category:** playback_crash"));
    EXPECT_NE(QApplication::clipboard()->text().indexOf("\"message\": \"boom\""), -1);
}

} // namespace
