/*
 * Shows the controller's subtitle tracks as a column of clickable rows and turns each click into a
 * controller call. The constructor builds the fixed frame once; rebuild() throws away every row
 * and makes them again from the controller's current tracks, and runs on start, on the
 * controller's subtitlesChanged signal and after rename state changes. The single optional
 * m_renaming picks the one row drawn as an editor instead of a label. Messages the controller
 * returns go out through notify to onNotify, if one is set.
 */
#include "ui/subtitles/widgets/subtitletrackmanager.h"

#include "ui/subtitles/core/subtitlefile.h"
#include "ui/workspace/studiocontroller.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace veilcast::subtitles {

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Makes a rounded pill label whose background is the given colour, used for the line count and the
// ACTIVE mark.
QLabel *badge(const QString &text, const char *colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 7px; padding: 1px 7px;"
                                        " font-size: 11px;")
                             .arg(QLatin1String(colour)));
    return label;
}

} // namespace

SubtitleTrackManager::SubtitleTrackManager(workspace::StudioController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    // A cancelled dialog gives an empty path, which is turned into nullopt so that importTrack
    // does nothing.
    chooseFile = [this]() -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import Track (.srt / .vtt)"),
                                                          {}, QStringLiteral("Subtitles (*.srt *.vtt)"));
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Manage Subtitle Tracks"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: white;"));
    column->addWidget(heading);
    column->addWidget(new QLabel(
        QStringLiteral("Add multiple language tracks, switch active subtitle, or import external files"),
        this));
    auto *actions = new QHBoxLayout;
    auto *import = new QPushButton(QStringLiteral("Import Track (.srt / .vtt)"), this);
    connect(import, &QPushButton::clicked, this, &SubtitleTrackManager::importTrack);
    auto *empty = new QPushButton(QStringLiteral("New Empty Track"), this);
    connect(empty, &QPushButton::clicked, this, &SubtitleTrackManager::newEmptyTrack);
    actions->addWidget(import);
    actions->addWidget(empty);
    actions->addStretch();
    column->addLayout(actions);

    auto *scroll = new QScrollArea(this);
    // Lets the list widget follow the scroll area's width, so rows stretch across the tab.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #121215; }"));
    auto *list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    // Keeps the rows packed at the top when there are few of them, instead of spreading them over
    // the height.
    m_rows->setAlignment(Qt::AlignTop);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // Any change of tracks in the controller redraws the whole list, so rows never hold stale
    // labels, counts or active marks.
    connect(&controller, &workspace::StudioController::subtitlesChanged, this,
            &SubtitleTrackManager::rebuild);
    rebuild();
}

void SubtitleTrackManager::notify(const std::string &message)
{
    // Does nothing when no receiver is set, so the tab can be used on its own.
    if (onNotify)
        onNotify(message);
}

void SubtitleTrackManager::importTrack()
{
    // Nothing happens when chooseFile is unset or the chooser returns no path.
    if (std::optional<QString> path = chooseFile ? chooseFile() : std::nullopt)
        notify(m_controller.onImportSubtitleTrack(*path));
}

void SubtitleTrackManager::newEmptyTrack()
{
    notify(m_controller.onNewEmptyTrack());
}

void SubtitleTrackManager::startRename(const std::string &id)
{
    // Only one track can be edited at a time: a second call moves the editor to the new row.
    m_renaming = id;
    rebuild();
}

void SubtitleTrackManager::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the tab at once; deleted later, as the press that led here may be its own.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const SubtitleTracks &tracks = m_controller.subtitleTracks();
    QWidget *list = m_rows->parentWidget();
    const QString rowStyle = QStringLiteral(
        "QPushButton { text-align: left; background: #18181b; border: 1px solid #27272a; border-radius: 8px;"
        " padding: 8px 10px; } QPushButton:focus { border-color: #60a5fa; }");

    // The Off row is always first, even when no tracks exist, and is checked when the controller
    // has no active track id.
    auto *off = new QPushButton(list);
    off->setStyleSheet(rowStyle);
    off->setAccessibleName(QStringLiteral("Subtitles Off"));
    auto *offRow = new QHBoxLayout(off);
    offRow->addWidget(
        new QLabel(QStringLiteral("<b>Subtitles Off</b><br><span style='color:#a1a1aa'>Hide on-screen "
                                  "captions</span>"),
                   off));
    offRow->addStretch();
    if (!tracks.activeTrackId)
        offRow->addWidget(new QLabel(QStringLiteral("✓"), off));
    off->setMinimumHeight(52);
    connect(off, &QPushButton::clicked, this, [this] { m_controller.onSelectSubtitleTrack(std::nullopt); });
    m_rows->addWidget(off);

    // With no tracks, only the Off row and this hint are shown, and the loop below is skipped.
    if (tracks.tracks.empty()) {
        auto *none = new QLabel(
            QStringLiteral("No subtitle tracks loaded yet. Import an .srt or .vtt file above."), list);
        none->setStyleSheet(QStringLiteral("color: #71717a; padding: 12px;"));
        m_rows->addWidget(none);
        return;
    }
    for (const SubtitleTrack &track : tracks.tracks) {
        // Copied by value because the lambdas below outlive this loop iteration and the reference
        // into the controller's list.
        const std::string id = track.id;
        auto *row = new QPushButton(list);
        row->setStyleSheet(rowStyle);
        row->setMinimumHeight(48);
        row->setAccessibleName(qs(track.label));
        auto *line = new QHBoxLayout(row);
        if (m_renaming == id) {
            auto *field = new QLineEdit(qs(track.label), row);
            field->setAccessibleName(QStringLiteral("Track name"));
            auto *save = new QPushButton(QStringLiteral("Save"), row);
            // The editor stays open when the controller refuses the name, so the text can be
            // corrected; on success the row turns back into a label before the message goes out.
            auto commit = [this, id, field] {
                if (m_controller.onRenameTrack(id, field->text().toStdString())) {
                    m_renaming.reset();
                    rebuild();
                    notify("Track renamed");
                }
            };
            connect(field, &QLineEdit::returnPressed, this, commit);
            connect(save, &QPushButton::clicked, this, commit);
            auto *escape = new QAction(field);
            escape->setShortcut(Qt::Key_Escape);
            // Escape cancels only while the name field has focus, so it does not close the dialog
            // or fire from other rows.
            escape->setShortcutContext(Qt::WidgetShortcut);
            connect(escape, &QAction::triggered, this, [this] {
                m_renaming.reset();
                rebuild();
            });
            field->addAction(escape);
            line->addWidget(field, 1);
            line->addWidget(save);
            m_rows->addWidget(row);
            // Focus goes straight to the editor, so typing and Enter or Escape work without a
            // click.
            field->setFocus();
            continue;
        }
        auto *label = new QLabel(qs(track.label), row);
        label->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
        line->addWidget(label);
        // The count is the track's cue total, for example a track with 12 cues shows "12 lines".
        line->addWidget(badge(QStringLiteral("%1 lines").arg(track.cues.size()), "#3f3f46", row));
        // Only the track whose id equals the controller's active id gets the ACTIVE pill.
        if (tracks.activeTrackId == id)
            line->addWidget(badge(QStringLiteral("ACTIVE"), "#2563eb", row));
        // Tracks with no recorded encoding get no encoding button and so cannot be read again from
        // this tab.
        if (!track.encoding.empty()) {
            // The encoding the text was read in, with the choice to read it again in another.
            auto *encoding = new QToolButton(row);
            encoding->setText(qs(track.encoding));
            encoding->setToolTip(QStringLiteral("Read in %1: choose another encoding if letters look wrong")
                                     .arg(qs(track.encoding)));
            encoding->setAccessibleName(QStringLiteral("Encoding %1").arg(qs(track.encoding)));
            encoding->setPopupMode(QToolButton::InstantPopup);
            auto *menu = new QMenu(encoding);
            for (const std::string &name : rereadEncodings())
                menu->addAction(QStringLiteral("Re-read as %1").arg(qs(name)), this,
                                [this, id, name] { notify(m_controller.onRereadTrack(id, name)); });
            encoding->setMenu(menu);
            line->addWidget(encoding);
        }
        line->addStretch();
        auto *rename = new QToolButton(row);
        rename->setText(QStringLiteral("✎"));
        rename->setToolTip(QStringLiteral("Rename track"));
        rename->setAccessibleName(QStringLiteral("Rename track"));
        connect(rename, &QToolButton::clicked, this, [this, id] { startRename(id); });
        auto *remove = new QToolButton(row);
        remove->setText(QStringLiteral("🗑"));
        remove->setToolTip(QStringLiteral("Delete track"));
        remove->setAccessibleName(QStringLiteral("Delete track"));
        connect(remove, &QToolButton::clicked, this, [this, id] {
            // Clears the rename state before the controller removes the track, so it does not
            // outlive that track.
            if (m_renaming == id)
                m_renaming.reset();
            notify(m_controller.onDeleteTrack(id));
        });
        line->addWidget(rename);
        line->addWidget(remove);
        // Clicking anywhere else on the row makes this track the active one.
        connect(row, &QPushButton::clicked, this, [this, id] { m_controller.onSelectSubtitleTrack(id); });
        m_rows->addWidget(row);
    }
}

} // namespace veilcast::subtitles
