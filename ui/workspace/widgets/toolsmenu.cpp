/*
 * Builds the Tools menu in four sections from a local `add` helper. Each entry's plain text is
 * stored as its data, which lets `entry` find it even after `refresh` rewrites the shown label
 * with a badge. Every entry forwards to the `StudioController`, either directly or by opening one
 * of its dialogs. `refresh` copies the controller's state into the menu: sidecar visibility, the
 * subtitle cue count and the filter ticks. It runs on construction, before every show, and on
 * three controller signals. The mouse and key overrides make the checkable filters toggle without
 * closing the menu.
 */
#include "ui/workspace/widgets/toolsmenu.h"

#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/nativedialogs.h"

#include <QFileDialog>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>

namespace veilcast::workspace {

namespace {

// An entry's text and its badge, which the menu shows on the right like a key hint.
QString withBadge(const char *text, const QString &badge)
{
    // A lone "&" would mark the next letter as the entry's accelerator ("Subtitles & Sync").
    QString label = QString::fromUtf8(text);
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The tab puts the badge in the menu's shortcut column, so "Command Palette" with "Ctrl+K"
    // reads as a key hint. An empty badge adds no tab.
    return badge.isEmpty() ? label : label + QLatin1Char('\t') + badge;
}

} // namespace

ToolsMenu::ToolsMenu(StudioController &controller, QWidget *parent)
    : QMenu(QStringLiteral("&Tools"), parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("toolsMenu"));
    setToolTipsVisible(true);
    // The studio's dark panel, also when the menu drops from the bar's button.
    setStyleSheet(QStringLiteral("QMenu { background: #18181b; color: #e4e4e7; border: 1px solid #3f3f46; }"
                                 "QMenu::item { padding: 5px 24px 5px 24px; }"
                                 "QMenu::item:selected { background: #2563eb; color: white; }"
                                 "QMenu::item:disabled { color: #60a5fa; }"
                                 "QMenu::separator { height: 1px; background: #3f3f46; margin: 4px 8px; }"
                                 "QMenu::indicator { width: 14px; height: 14px; left: 6px; }"));
    // `run` may take a bool, which the checkable filters receive as their new state. The
    // unescaped, unbadged text stored in the action's data is what `entry` matches.
    auto add = [this](const char *text, const char *badge, auto &&run) {
        QAction *action = addAction(withBadge(text, QString::fromUtf8(badge)));
        action->setData(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    // A section title: a disabled entry of its own, so it shows in every style and in a global menu
    // bar (a styled menu draws addSection() as a bare line).
    auto section = [this](const char *title) {
        // A separator is added only when entries already exist above, so the first section has no
        // leading line.
        if (!actions().isEmpty())
            addSeparator();
        QAction *heading
            = addAction(QString::fromUtf8(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        heading->setEnabled(false);
        QFont font = heading->font();
        font.setBold(true);
        // The heading is bold and drawn at 85% of the entry font's point size.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        heading->setFont(font);
    };
    // Returns a fresh handler that captures the dialog by value, so each entry opens its own
    // dialog.
    auto open = [this](StudioDialog dialog) {
        return [this, dialog] {
            m_controller.openDialog(dialog);
        };
    };

    section("MEDIA & SIDECARS");
    m_saveSidecar
        = add("Save Companion Sidecar", "Sync Disk", [this] { m_controller.onSaveCompanionSidecar(); });
    m_saveSidecar->setToolTip(
        QStringLiteral("Save companion .censor.json directly to video folder (Reelnest synchronization)"));
    add("Open Video File...", "MP4 / WebM", [this] { m_controller.onOpenVideoFile(); });
    add("Open Movie Folder...", "Auto-Subs", [this] { openMovieFolder(); })
        ->setToolTip(
            QStringLiteral("Open an entire movie folder to auto-detect and load all matching subtitles"));
    add("Load Interactive Demo", "Demo", [this] { m_controller.onLoadDemo(); });
    add("Import .censor.json", "", [this] { m_controller.onImportJson(); });
    add("Export .censor.json", "", [this] { m_controller.onExportJson(); });
    add("Export for Players (VLC/mpv)...", "EDL/Lua", open(StudioDialog::PlayerExport));

    section("STUDIO TOOLS & AI");
    add("AI Censor Scanner", "Auto", open(StudioDialog::ProfanityScanner));
    m_subtitles = add("Subtitles & Sync", "", open(StudioDialog::Subtitles));
    add("FFmpeg Hard-Burn", "CLI", open(StudioDialog::Ffmpeg));
    add("Render Censored Copy...", "MP4", open(StudioDialog::Render))
        ->setToolTip(
            QStringLiteral("Burn the censor rules into a new video file here, with progress and cancel"));

    section("QUICK ACCESS & HELP");
    add("Command Palette", "Ctrl+K", open(StudioDialog::CommandPalette));
    add("Keyboard Shortcuts", "?", open(StudioDialog::Shortcuts));
    add("About Veilcast", "App", open(StudioDialog::About));
    add("Report Issue / Feedback", "", open(StudioDialog::IssueReport));

    section("FAMILY FILTERS");
    m_autoSkip = add("Auto-Skip Graphic Scenes", "", [this](bool on) { m_controller.onSetAutoSkip(on); });
    m_profanity = add("Filter Audio Profanity", "",
                      [this](bool on) { m_controller.setCategoryEnabled("profanity", on); });
    m_nudityViolence = add("Filter Nudity / Violence", "", [this](bool on) {
        m_controller.setCategoryEnabled("violence", on);
        m_controller.setCategoryEnabled("nudity", on);
    });
    // The filters become checkable after creation; their ticks come from the settings in
    // `refresh`, not from here.
    for (QAction *filter : {m_autoSkip, m_profanity, m_nudityViolence})
        filter->setCheckable(true);

    // A cancelled chooser returns an empty string, which becomes `nullopt` so `openMovieFolder`
    // does nothing.
    chooseFolder = [this]() -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(
            parentWidget() ? parentWidget()->window() : nullptr, QStringLiteral("Open Movie Folder"));
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    };
    // Refreshing on these signals as well as before each show keeps the ticks and badge current
    // while the same menu sits in the native menu bar.
    connect(this, &QMenu::aboutToShow, this, &ToolsMenu::refresh);
    for (auto signal : {&StudioController::settingsChanged, &StudioController::mediaChanged,
                        &StudioController::subtitlesChanged})
        connect(&controller, signal, this, &ToolsMenu::refresh);
    // Must come after every `m_` action is assigned, because `refresh` uses them without null
    // checks.
    refresh();
}

QAction *ToolsMenu::entry(const QString &text) const
{
    for (QAction *action : actions())
        if (action->data().toString() == text)
            return action;
    return nullptr;
}

void ToolsMenu::refresh()
{
    // The sidecar entry is hidden while the controller has no disk video path.
    m_saveSidecar->setVisible(!m_controller.diskVideoPath().isEmpty());
    const subtitles::SubtitleTrack *track = m_controller.subtitleTracks().activeTrack();
    const std::size_t lines = track ? track->cues.size() : 0;
    // With 120 cues the entry reads "Subtitles & Sync", then a tab, then "120". With no active
    // track or no cues, no badge is shown.
    m_subtitles->setText(withBadge("Subtitles & Sync", lines > 0 ? QString::number(lines) : QString()));
    const StudioSettings &settings = m_controller.settings();
    // A category missing from the settings counts as off.
    auto enabled = [&settings](const char *category) {
        auto it = settings.enabledCategories.find(category);
        return it != settings.enabledCategories.end() && it->second;
    };
    m_autoSkip->setChecked(settings.autoSkip);
    m_profanity->setChecked(enabled("profanity"));
    // The combined entry is ticked when either category is on. Toggling it sets both categories to
    // the same value.
    m_nudityViolence->setChecked(enabled("violence") || enabled("nudity"));
}

void ToolsMenu::openMovieFolder()
{
    if (!chooseFolder)
        return;
    if (std::optional<QString> folder = chooseFolder()) {
        // An empty folder, or one with no files to hand over, leaves the controller untouched.
        const QStringList files = filesInFolder(*folder);
        if (!files.isEmpty())
            m_controller.onDropFiles(files);
    }
}

// The family filters are switches: they act and the menu stays, as a settings panel would.
void ToolsMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // Triggering here skips `QMenu`'s release handling, which would close the menu. Disabled
    // entries, the section headings among them, and every non-checkable entry go to the base
    // class.
    QAction *action = actionAt(event->position().toPoint());
    if (action && action->isCheckable() && action->isEnabled()) {
        action->trigger();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

void ToolsMenu::keyPressEvent(QKeyEvent *event)
{
    QAction *action = activeAction();
    // Return, Enter and Space toggle the highlighted filter in place. All other keys, and these
    // keys on other entries, keep `QMenu`'s behaviour.
    const bool press
        = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (press && action && action->isCheckable() && action->isEnabled()) {
        action->trigger();
        return;
    }
    QMenu::keyPressEvent(event);
}

} // namespace veilcast::workspace
