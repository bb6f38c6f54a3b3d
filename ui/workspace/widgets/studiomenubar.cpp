/*
 * Builds the studio's top bar as one row of buttons and labels, styled by object name through a
 * single style sheet. Buttons only forward to controller operations or open dialogs by setting the
 * controller's flags. refresh then reads the mode, undo and redo state, disk link and cue count
 * back from the controller on every project, settings or media change. The autosave label is the
 * one part set from outside, through setAutosaveStatus.
 */
#include "ui/workspace/widgets/studiomenubar.h"

#include "ui/model/identity.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/assiststatus.h"
#include "ui/workspace/widgets/toolsmenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veilcast::workspace {

namespace {

// Each bar button gets its object name for the style sheet, a pointing cursor and no focus, so a
// click leaves the keyboard focus where it was.
template<typename Button>
Button *barButton(QWidget *parent, const QString &name, const QString &text, const QString &tooltip)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString StudioMenuBar::rulesText(std::size_t cueCount)
{
    // The plural "s" is dropped only for exactly one: 1 gives "1 active rule", while 0 and 2 give
    // "0 active rules" and "2 active rules".
    return QStringLiteral("Smart Redaction & Auto-Skip Engine \u2022 %1 active rule%2")
        .arg(cueCount)
        .arg(cueCount == 1 ? QString() : QStringLiteral("s"));
}

StudioMenuBar::StudioMenuBar(StudioController &controller, ToolsMenu &menu, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("studioMenuBar"));
    // Lets a plain QWidget subclass paint the #studioMenuBar background from the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#studioMenuBar { background: #0b0b0f; border-bottom: 1px solid #1c1c22; }"
        "QLabel { color: #a1a1aa; font-size: 11px; }"
        "QPushButton, QToolButton { background: transparent; color: #d4d4d8; border: 1px solid transparent;"
        " border-radius: 6px; padding: 4px 10px; }"
        "QPushButton:hover, QToolButton:hover { background: #27272a; color: white; }"
        "QPushButton:disabled { color: #52525b; }"
        "#appIcon { color: #60a5fa; font-size: 18px; padding: 2px 4px; }"
        "#appName { color: white; font-weight: 700; font-size: 14px; padding: 0 2px; }"
        "#versionBadge { color: #93c5fd; background: #172554; border: 1px solid #1e3a8a; font-size: 10px;"
        " padding: 1px 6px; }"
        "#saveStatus { color: #4ade80; }"
        "#linkedButton { color: #4ade80; border-color: #14532d; background: #052e16; font-size: 11px; }"
        "#modeMovie:checked, #modeStudio:checked { background: #2563eb; color: white; }"
        "#modeSwitch { background: #18181b; border: 1px solid #27272a; border-radius: 8px; }"
        "#paletteButton { border-color: #3f3f46; color: #a1a1aa; }"
        "#menuButton { border-color: #3f3f46; font-size: 15px; }"
        "#menuButton::menu-indicator { image: none; }"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    // The icon, the name and the version badge all open the about view by setting its flag.
    auto about = [this] {
        m_controller.openDialog(StudioDialog::About);
    };
    auto *icon = barButton<QPushButton>(this, QStringLiteral("appIcon"), QStringLiteral("\u25C9"),
                                        QStringLiteral("About Veilcast Studio"));
    connect(icon, &QPushButton::clicked, this, about);
    row->addWidget(icon);

    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    auto *name = barButton<QPushButton>(this, QStringLiteral("appName"), QStringLiteral("Veilcast"),
                                        QStringLiteral("About Veilcast & Developer"));
    connect(name, &QPushButton::clicked, this, about);
    top->addWidget(name);
    auto *badge = barButton<QPushButton>(this, QStringLiteral("versionBadge"),
                                         QString::fromUtf8(identity::kVersionBadge),
                                         QStringLiteral("Click for Version & System Details"));
    connect(badge, &QPushButton::clicked, this, about);
    top->addWidget(badge);
    m_saveStatus = new QLabel(this);
    m_saveStatus->setObjectName(QStringLiteral("saveStatus"));
    top->addWidget(m_saveStatus);
    m_linked = barButton<QPushButton>(
        this, QStringLiteral("linkedButton"), QStringLiteral("Reelnest Linked"),
        QStringLiteral("Video linked to disk. Click or press Ctrl+S to save companion sidecar"));
    // The button is visible only while a disk video path is known; see refresh.
    connect(m_linked, &QPushButton::clicked, &m_controller, &StudioController::onSaveCompanionSidecar);
    top->addWidget(m_linked);
    // AssistStatus is given the controller directly; the bar keeps no pointer to it.
    top->addWidget(new AssistStatus(controller, this));
    top->addStretch(1);
    nameColumn->addLayout(top);
    m_rules = new QLabel(this);
    m_rules->setObjectName(QStringLiteral("rulesLine"));
    m_rules->setContentsMargins(4, 0, 0, 0);
    nameColumn->addWidget(m_rules);
    row->addLayout(nameColumn);
    // The stretch pushes the mode switch and every button after it to the right edge.
    row->addStretch(1);

    auto *modes = new QWidget(this);
    modes->setObjectName(QStringLiteral("modeSwitch"));
    // For the same reason as the bar's own attribute: it lets the #modeSwitch rule paint the
    // group's background.
    modes->setAttribute(Qt::WA_StyledBackground);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(2, 2, 2, 2);
    modeRow->setSpacing(2);
    m_movie = barButton<QPushButton>(
        modes, QStringLiteral("modeMovie"), QStringLiteral("Play Movie"),
        QStringLiteral("Play Movie Mode: clean cinema viewer with active censor rules"));
    m_studio = barButton<QPushButton>(
        modes, QStringLiteral("modeStudio"), QStringLiteral("Studio Editor"),
        QStringLiteral("Studio Editor: multi-track timeline, keyframes & redaction controls"));
    for (QPushButton *mode : {m_movie, m_studio}) {
        mode->setCheckable(true);
        modeRow->addWidget(mode);
    }
    // A click shows the mode the session has, whatever the button's own toggling did.
    connect(m_movie, &QPushButton::clicked, this, [this] {
        m_controller.onSetMode("movie");
        // A checkable button toggles itself on click, so clicking an already checked button would
        // uncheck it; refresh sets both states again from the session's mode.
        refresh();
    });
    connect(m_studio, &QPushButton::clicked, this, [this] {
        m_controller.onSetMode("studio");
        refresh();
    });
    row->addWidget(modes);

    m_undo = barButton<QPushButton>(this, QStringLiteral("undoButton"), QStringLiteral("\u21B6"),
                                    QStringLiteral("Undo project change (Ctrl+Z)"));
    // Undo and redo forward straight to the controller; refresh keeps their enabled state in step
    // with canUndo and canRedo.
    connect(m_undo, &QPushButton::clicked, &m_controller, &StudioController::onUndo);
    row->addWidget(m_undo);
    m_redo = barButton<QPushButton>(this, QStringLiteral("redoButton"), QStringLiteral("\u21B7"),
                                    QStringLiteral("Redo project change (Ctrl+Y)"));
    connect(m_redo, &QPushButton::clicked, &m_controller, &StudioController::onRedo);
    row->addWidget(m_redo);

    auto *palette = barButton<QPushButton>(this, QStringLiteral("paletteButton"),
                                           QStringLiteral("\u2318  Command Palette   Ctrl+K"),
                                           QStringLiteral("Open Command Palette (Ctrl+K)"));
    // The palette, too, opens only by setting its flag.
    connect(palette, &QPushButton::clicked, this,
            [this] { m_controller.openDialog(StudioDialog::CommandPalette); });
    row->addWidget(palette);

    // The tool button opens the menu when closed and, pressed again, closes it.
    m_menuButton = barButton<QToolButton>(this, QStringLiteral("menuButton"), QStringLiteral("\u2630"),
                                          QStringLiteral("Tools, Sidecars & Preferences Menu"));
    m_menuButton->setMenu(&menu);
    // InstantPopup opens the menu on a press of the whole button, with no separate arrow part.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(m_menuButton);

    // Each of these signals reruns refresh in full.
    for (auto signal : {&StudioController::projectChanged, &StudioController::settingsChanged,
                        &StudioController::mediaChanged})
        connect(&controller, signal, this, &StudioMenuBar::refresh);
    // "idle" leaves the label empty and hidden until autosave reports something.
    setAutosaveStatus("idle");
    refresh();
}

void StudioMenuBar::setAutosaveStatus(const std::string &status)
{
    // Only "saved" and "saving" have text; any other status, "idle" included, empties the label
    // and hides it.
    m_saveStatus->setText(status == "saved"    ? QStringLiteral(" Auto-Saved")
                          : status == "saving" ? QStringLiteral(" Saving...")
                                               : QString());
    m_saveStatus->setVisible(!m_saveStatus->text().isEmpty());
}

void StudioMenuBar::refresh()
{
    const std::string &mode = m_controller.settings().mode;
    const bool studio = mode == "studio";
    // Movie shows as checked for mode "movie" and also for "player"; a mode that is none of these
    // and not "studio" leaves both buttons unchecked.
    m_movie->setChecked(mode == "movie" || mode == "player");
    m_studio->setChecked(studio);
    // Undo and redo are shown only in studio mode, though their enabled state is updated in every
    // mode.
    m_undo->setVisible(studio);
    m_redo->setVisible(studio);
    m_undo->setEnabled(m_controller.canUndo());
    m_redo->setEnabled(m_controller.canRedo());
    m_linked->setVisible(!m_controller.diskVideoPath().isEmpty());
    m_rules->setText(rulesText(m_controller.project().cues().size()));
}

} // namespace veilcast::workspace
