/*
 * Builds a modal editor over the active track's lines with three tabs: timing and search, tracks,
 * and appearance. The dialog keeps its own copy of the lines in m_lines; timing actions hand that
 * copy to a helper that returns new lines and a message, and commit installs the result in the
 * model, sends it to the controller and refreshes the labels. Controller changes replace the copy
 * only when they differ. Selection lives in m_selectedId, mirrored into the model's selected role,
 * and two anchors, each a line index and a target time, feed the two-point drift fix.
 */
#include "ui/subtitles/widgets/subtitlesyncdialog.h"

#include "ui/subtitles/core/clock.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/syncedits.h"
#include "ui/subtitles/widgets/subtitlelinedelegate.h"
#include "ui/subtitles/widgets/subtitlelinemodel.h"
#include "ui/subtitles/widgets/subtitlestyleeditor.h"
#include "ui/subtitles/widgets/subtitletrackmanager.h"
#include "ui/workspace/studiocontroller.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veilcast::subtitles {

namespace {

constexpr int kBannerMs = 2500;
// Nudge steps in milliseconds, negative moving lines earlier; each becomes one toolbar button.
constexpr int kNudges[] = {-1000, -500, -100, 100, 500, 1000};

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QPushButton *button(const QString &text, QWidget *parent, const QString &tip = {})
{
    auto *made = new QPushButton(text, parent);
    made->setToolTip(tip);
    made->setCursor(Qt::PointingHandCursor);
    return made;
}

} // namespace

SubtitleSyncDialog::SubtitleSyncDialog(workspace::StudioController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("subtitleSync"));
    setWindowTitle(QStringLiteral("Subtitle Synchronizer & Editor"));
    setModal(true);
    resize(1040, 720);
    setStyleSheet(QStringLiteral(
        "#subtitleSync { background: #0f0f12; } QLabel, QCheckBox { color: #d4d4d8; }"
        "QPushButton { background: #27272a; color: #e4e4e7; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 5px 10px; } QPushButton:hover { background: #3f3f46; }"
        "QPushButton:checked { background: #1d4ed8; border-color: #3b82f6; color: white; }"
        "QPushButton:disabled { color: #52525b; } QPushButton:focus { border-color: #60a5fa; }"
        "QLineEdit, QComboBox { background: #09090b; color: #fafafa; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 4px 8px; } QLineEdit:focus { border-color: #3b82f6; }"
        "QTabWidget::pane { border: 1px solid #27272a; } QTabBar::tab { background: #18181b; color: #a1a1aa;"
        " padding: 7px 14px; } QTabBar::tab:selected { background: #27272a; color: white; }"
        "QListView { background: #121215; border: 1px solid #27272a; }"));
    // The file pickers are stored as replaceable functions; each returns nothing when the user
    // cancels, and loadFile and exportFile also treat an unset picker as a cancel.
    chooseOpenFile = [this]() -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Load .srt / .vtt"), {},
                                                          QStringLiteral("Subtitles (*.srt *.vtt)"));
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    chooseSaveFile = [this](const QString &suggested) -> std::optional<QString> {
        const QString path
            = QFileDialog::getSaveFileName(this, QStringLiteral("Export Subtitles"), suggested);
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    // The banner hides itself 2.5 s after the latest message; showBanner restarts this single
    // shot.
    m_bannerTimer.setSingleShot(true);
    connect(&m_bannerTimer, &QTimer::timeout, this, [this] {
        m_bannerText.clear();
        m_bannerLabel->hide();
    });

    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(QStringLiteral("CC"), this);
    icon->setStyleSheet(
        QStringLiteral("background: #1d4ed8; color: white; font-weight: 700; border-radius: 6px;"
                       " padding: 6px 8px;"));
    header->addWidget(icon);
    auto *titles = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Subtitle Synchronizer & Editor"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: white;"));
    m_badge = new QLabel(this);
    m_badge->setStyleSheet(
        QStringLiteral("background: #27272a; color: #93c5fd; border-radius: 8px; padding: 1px 8px;"));
    titleRow->addWidget(title);
    titleRow->addWidget(m_badge);
    titleRow->addStretch();
    titles->addLayout(titleRow);
    titles->addWidget(new QLabel(
        QStringLiteral("Fix out-of-sync audio/dialogue, calibrate drift, and auto-censor profanity"), this));
    header->addLayout(titles, 1);
    QPushButton *censor
        = button(QStringLiteral("Censor from Subtitles"), this,
                 QStringLiteral("Detect swear words in subtitles and auto-create bleep cues"));
    connect(censor, &QPushButton::clicked, this, &SubtitleSyncDialog::censorFromSubtitles);
    header->addWidget(censor);
    QPushButton *close = button(QStringLiteral("✕"), this, QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);

    m_bannerLabel = new QLabel(this);
    m_bannerLabel->setObjectName(QStringLiteral("banner"));
    m_bannerLabel->setStyleSheet(
        QStringLiteral("background: #064e3b; color: #a7f3d0; border-radius: 6px; padding: 6px 10px;"));
    m_bannerLabel->setAccessibleName(QStringLiteral("Status"));
    m_bannerLabel->hide();
    column->addWidget(m_bannerLabel);

    m_tabs = new QTabWidget(this);
    // buildSyncTab creates the model, list and snap button that the code below and refreshTexts
    // use, so it must run first.
    m_tabs->addTab(buildSyncTab(), QStringLiteral("Timeline && Sync"));
    m_trackManager = new SubtitleTrackManager(controller, this);
    // Messages from the track manager share the dialog's banner.
    m_trackManager->onNotify = [this](const std::string &message) {
        showBanner(message);
    };
    // The tracks tab starts untitled; refreshTexts and linesFromController name it with the track
    // count.
    m_tabs->addTab(m_trackManager, QString());
    m_styleEditor = new SubtitleStyleEditor(controller, this);
    m_tabs->addTab(m_styleEditor, QStringLiteral("Appearance && Style"));
    column->addWidget(m_tabs, 1);

    auto *footer = new QHBoxLayout;
    QPushButton *load = button(QStringLiteral("Load .srt / .vtt"), this);
    connect(load, &QPushButton::clicked, this, &SubtitleSyncDialog::loadFile);
    QPushButton *srt = button(QStringLiteral("Export Synced .SRT"), this);
    connect(srt, &QPushButton::clicked, this, [this] { exportFile(false); });
    QPushButton *vtt = button(QStringLiteral("Export .VTT"), this);
    connect(vtt, &QPushButton::clicked, this, [this] { exportFile(true); });
    QPushButton *done = button(QStringLiteral("Done"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton *each : {load, srt, vtt})
        footer->addWidget(each);
    footer->addStretch();
    footer->addWidget(done);
    column->addLayout(footer);

    // Any subtitle change the controller reports re-reads the active lines.
    connect(&controller, &workspace::StudioController::subtitlesChanged, this,
            [this] { linesFromController(); });
    // The clock moves every frame while playing: only the snap button names it.
    connect(&controller, &workspace::StudioController::playbackChanged, this, [this] {
        m_snap->setText(QStringLiteral("Snap Selected to Playhead (%1s)")
                            .arg(qs(secondsText(m_controller.currentTimeMs()))));
    });

    // With lines present, the first is selected and the two anchors start on the first and last
    // lines at their present start times.
    m_lines = controller.subtitleTracks().activeSubtitles();
    m_model->setLines(m_lines);
    if (!m_lines.empty()) {
        m_selectedId = m_lines.front().id;
        m_anchors[0] = {0, m_lines.front().startMs};
        m_anchors[1] = {static_cast<int>(m_lines.size()) - 1, m_lines.back().startMs};
    }
    // Set after setLines because setSelectedId finds the row among the shown ones.
    m_model->setSelectedId(m_selectedId);
    refreshDriftPanel();
    refreshTexts();
}

SubtitleSyncDialog::~SubtitleSyncDialog() = default;

QWidget *SubtitleSyncDialog::buildSyncTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);

    auto *toolbar = new QHBoxLayout;
    m_snap = button(
        QString(), tab,
        QStringLiteral("Shift all subtitles so selected line starts exactly at current video position"));
    connect(m_snap, &QPushButton::clicked, this, &SubtitleSyncDialog::snapToPlayhead);
    toolbar->addWidget(m_snap);
    m_driftToggle = button(QStringLiteral("2-Point Drift Fix"), tab);
    m_driftToggle->setCheckable(true);
    connect(m_driftToggle, &QPushButton::toggled, this, [this] { refreshDriftPanel(); });
    toolbar->addWidget(m_driftToggle);
    toolbar->addSpacing(12);
    toolbar->addWidget(new QLabel(QStringLiteral("Nudge All:"), tab));
    for (int amount : kNudges) {
        // Negative amounts already carry a minus sign, so only positives get "+"; for example 500
        // gives "+500ms" and -100 gives "-100ms".
        QPushButton *nudgeButton = button((amount > 0 ? QStringLiteral("+") : QString())
                                              + QString::number(amount) + QStringLiteral("ms"),
                                          tab);
        connect(nudgeButton, &QPushButton::clicked, this, [this, amount] { nudge(amount); });
        toolbar->addWidget(nudgeButton);
    }
    toolbar->addSpacing(12);
    m_shiftField = new QLineEdit(tab);
    m_shiftField->setPlaceholderText(QStringLiteral("±ms"));
    m_shiftField->setAccessibleName(QStringLiteral("Shift amount in milliseconds"));
    m_shiftField->setFixedWidth(80);
    // The filter lets eventFilter turn the arrow keys into steps of 50.
    m_shiftField->installEventFilter(this);
    connect(m_shiftField, &QLineEdit::returnPressed, this, &SubtitleSyncDialog::shiftByField);
    toolbar->addWidget(m_shiftField);
    QPushButton *shift = button(QStringLiteral("Shift"), tab);
    connect(shift, &QPushButton::clicked, this, &SubtitleSyncDialog::shiftByField);
    toolbar->addWidget(shift);
    toolbar->addStretch();
    column->addLayout(toolbar);

    m_driftPanel = buildDriftPanel();
    column->addWidget(m_driftPanel);

    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(tab);
    m_search->setPlaceholderText(QStringLiteral("Search dialogue..."));
    m_search->setAccessibleName(QStringLiteral("Search dialogue"));
    m_search->setClearButtonEnabled(true);
    searchRow->addWidget(m_search, 1);
    QPushButton *add = button(QStringLiteral("Add Line at Playhead"), tab);
    connect(add, &QPushButton::clicked, this, &SubtitleSyncDialog::addLineAtPlayhead);
    searchRow->addWidget(add);
    column->addLayout(searchRow);

    m_model = new SubtitleLineModel(this);
    m_delegate = new SubtitleLineDelegate(this);
    m_list = new QListView(tab);
    m_list->setAccessibleName(QStringLiteral("Subtitle lines"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    // Any key typed over the focused row opens its text editor; the view itself selects nothing,
    // since the chosen line is tracked in m_selectedId and drawn through the model's selected
    // role.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate reports shown rows, which the search may have filtered, so each callback maps
    // the row to its line through lineAt before acting by id or start time.
    m_delegate->onSeek = [this](int row) {
        m_controller.onSeekMs(m_model->lineAt(row).startMs);
    };
    m_delegate->onDelete = [this](int row) {
        deleteLine(m_model->lineAt(row).id);
    };
    m_delegate->onSelect = [this](int row) {
        selectLine(m_model->lineAt(row).id);
    };
    m_delegate->onEditText = [this](int row) {
        m_list->edit(m_model->index(row));
    };
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex &index) { selectLine(m_model->lineAt(index.row()).id); });
    connect(m_model, &SubtitleLineModel::textEdited, this,
            [this](const std::string &id, const std::string &text) {
                // The model already shows the text: only the controller hears of it.
                m_lines = withLineText(m_lines, id, text);
                m_controller.onUpdateSubtitles(m_lines);
            });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setSearch(text);
        // refreshTexts follows the new filter so the no-matches label replaces the list when no
        // row passes.
        refreshTexts();
    });
    column->addWidget(m_list, 1);
    m_noMatches = new QLabel(QStringLiteral("No matching dialogue lines found."), tab);
    m_noMatches->setAlignment(Qt::AlignCenter);
    column->addWidget(m_noMatches);
    return tab;
}

QFrame *SubtitleSyncDialog::buildDriftPanel()
{
    auto *panel = new QFrame(this);
    // The #drift selector limits the frame style to the panel itself, since the labels inside it
    // are frames too.
    panel->setStyleSheet(QStringLiteral(
        "QFrame#drift { background: #172554; border: 1px solid #1e40af; border-radius: 8px; }"));
    panel->setObjectName(QStringLiteral("drift"));
    auto *column = new QVBoxLayout(panel);
    auto *heading = new QLabel(
        QStringLiteral("2-Point Progressive Drift Correction (Fix 23.976 fps vs 25 fps Stretch)"), panel);
    heading->setStyleSheet(QStringLiteral("font-weight: 700; color: white;"));
    column->addWidget(heading);
    auto *text = new QLabel(
        QStringLiteral(
            "Set where the first dialogue line should start, and where the last dialogue line should "
            "start. The engine will smoothly rescale and interpolate every line in between!"),
        panel);
    text->setWordWrap(true);
    column->addWidget(text);

    auto *anchors = new QHBoxLayout;
    const QString names[2]
        = {QStringLiteral("Anchor 1 (First Reference)"), QStringLiteral("Anchor 2 (Second Reference)")};
    for (int which = 0; which < 2; ++which) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(names[which], panel));
        m_anchorChoice[which] = new QComboBox(panel);
        m_anchorChoice[which]->setAccessibleName(names[which]);
        // activated fires only on a user choice, so the setCurrentIndex in refreshDriftPanel does
        // not reset the anchor's target.
        connect(m_anchorChoice[which], &QComboBox::activated, this,
                [this, which](int index) { setAnchor(which, index); });
        box->addWidget(m_anchorChoice[which]);
        auto *targetRow = new QHBoxLayout;
        m_anchorTarget[which] = new QLineEdit(panel);
        m_anchorTarget[which]->setAccessibleName(names[which] + QStringLiteral(" target in milliseconds"));
        // textEdited fires on typing only, so setText calls elsewhere don't feed back; the target
        // takes the number at the start of the text.
        connect(m_anchorTarget[which], &QLineEdit::textEdited, this, [this, which](const QString &typed) {
            m_anchors[which].targetMs = leadingInteger(typed.toStdString());
        });
        targetRow->addWidget(m_anchorTarget[which], 1);
        QPushButton *playhead = button(QStringLiteral("Use Playhead"), panel);
        connect(playhead, &QPushButton::clicked, this, [this, which] {
            // The playhead time is rounded to whole milliseconds before becoming the target.
            m_anchors[which].targetMs = std::round(m_controller.currentTimeMs());
            m_anchorTarget[which]->setText(QString::number(m_anchors[which].targetMs, 'f', 0));
        });
        targetRow->addWidget(playhead);
        box->addLayout(targetRow);
        anchors->addLayout(box, 1);
    }
    column->addLayout(anchors);

    // One-click re-timings between release frame rates, beside the two-point form.
    auto *rates = new QHBoxLayout;
    rates->addWidget(new QLabel(QStringLiteral("Frame rate:"), panel));
    for (const FrameRateConversion &conversion : frameRateConversions()) {
        QPushButton *rate = button(qs(conversion.label), panel,
                                   QStringLiteral("Re-time every line from %1 to %2 frames per second")
                                       .arg(conversion.fromFps)
                                       .arg(conversion.toFps));
        // Each button keeps its own copy of the conversion and re-times m_lines against the media
        // duration in one commit.
        connect(rate, &QPushButton::clicked, this, [this, conversion] {
            const SyncEdit edit = applyFrameRate(m_lines, conversion, m_controller.durationMs());
            commit(edit.lines);
            showBanner(edit.message);
        });
        rates->addWidget(rate);
    }
    rates->addStretch();
    column->addLayout(rates);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    QPushButton *cancel = button(QStringLiteral("Cancel"), panel);
    // Unchecking the toggle hides the panel through its toggled signal, leaving the anchors as
    // they are.
    connect(cancel, &QPushButton::clicked, this, [this] { m_driftToggle->setChecked(false); });
    QPushButton *apply = button(QStringLiteral("Apply Progressive Drift Correction"), panel);
    connect(apply, &QPushButton::clicked, this, &SubtitleSyncDialog::applyDrift);
    actions->addWidget(cancel);
    actions->addWidget(apply);
    column->addLayout(actions);
    return panel;
}

bool SubtitleSyncDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The shift field steps by 50 with the arrow keys, as a number field does.
    if (watched == m_shiftField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Example: "120" with Up gives 170 and with Down 70; a result of 0 empties the field
            // so the placeholder shows.
            const int amount
                = leadingInteger(m_shiftField->text().toStdString()) + (key == Qt::Key_Up ? 50 : -50);
            m_shiftField->setText(amount == 0 ? QString() : QString::number(amount));
            // Returning true consumes the key so the line edit does not act on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SubtitleSyncDialog::showBanner(const std::string &message)
{
    m_bannerText = qs(message);
    m_bannerLabel->setText(m_bannerText);
    m_bannerLabel->show();
    // Starting the timer again restarts the countdown, so the newest message gets the full time.
    m_bannerTimer.start(kBannerMs);
}

void SubtitleSyncDialog::commit(SubtitleList lines)
{
    m_lines = std::move(lines);
    // The model is reset from the new lines before the controller hears of them, and the labels
    // come last so the counts and the snap button's state match the committed lines.
    m_model->setLines(m_lines);
    m_controller.onUpdateSubtitles(m_lines);
    refreshTexts();
}

void SubtitleSyncDialog::linesFromController()
{
    SubtitleList now = m_controller.subtitleTracks().activeSubtitles();
    // The track count can change while the active lines stay the same, so the tab is renamed
    // before the early return.
    m_tabs->setTabText(1, QStringLiteral("Tracks (%1)").arg(m_controller.subtitleTracks().tracks.size()));
    // When the lines already match, no reset happens, so the list keeps its scroll position and
    // any open editor.
    if (now == m_lines)
        return;
    m_lines = std::move(now);
    m_model->setLines(m_lines);
    m_model->setSelectedId(m_selectedId);
    refreshTexts();
}

void SubtitleSyncDialog::refreshTexts()
{
    m_badge->setText(QStringLiteral("%1 lines").arg(m_lines.size()));
    m_tabs->setTabText(1, QStringLiteral("Tracks (%1)").arg(m_controller.subtitleTracks().tracks.size()));
    m_snap->setText(
        QStringLiteral("Snap Selected to Playhead (%1s)").arg(qs(secondsText(m_controller.currentTimeMs()))));
    // The snap button needs the selected line to exist in the whole list, not only among the shown
    // rows.
    const bool selectedExists
        = m_selectedId && std::any_of(m_lines.begin(), m_lines.end(), [this](const SubtitleCue &line) {
              return line.id == *m_selectedId;
          });
    m_snap->setEnabled(selectedExists);
    m_noMatches->setVisible(m_model->rowCount() == 0);
    m_list->setVisible(m_model->rowCount() > 0);
    refreshDriftPanel();
}

void SubtitleSyncDialog::refreshDriftPanel()
{
    // The panel needs two lines to anchor, so it stays hidden below two even when toggled on.
    const bool shown = m_driftToggle->isChecked() && m_lines.size() >= 2;
    m_driftPanel->setVisible(shown);
    if (!shown)
        return;
    for (int which = 0; which < 2; ++which) {
        QComboBox *choice = m_anchorChoice[which];
        // The choices are rebuilt only when the number of lines differs from the number of
        // entries.
        if (choice->count() != static_cast<int>(m_lines.size())) {
            choice->clear();
            for (std::size_t i = 0; i < m_lines.size(); ++i)
                choice->addItem(qs(anchorChoiceText(i, m_lines[i].text)));
        }
        choice->setCurrentIndex(m_anchors[which].index);
        // A focused target field is left alone so a refresh does not overwrite what the user is
        // typing.
        if (!m_anchorTarget[which]->hasFocus())
            m_anchorTarget[which]->setText(QString::number(m_anchors[which].targetMs, 'f', 0));
    }
}

void SubtitleSyncDialog::setAnchor(int which, int index)
{
    // Indexes outside the lines change nothing.
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return;
    // Choosing a line resets that anchor's target to the line's current start, which the field
    // then shows.
    m_anchors[which] = {index, m_lines[static_cast<std::size_t>(index)].startMs};
    m_anchorTarget[which]->setText(QString::number(m_anchors[which].targetMs, 'f', 0));
}

void SubtitleSyncDialog::snapToPlayhead()
{
    if (!m_selectedId)
        return;
    // The helper returns nothing when it makes no edit, and then nothing is committed or
    // announced.
    if (std::optional<SyncEdit> edit = subtitles::snapToPlayhead(
            m_lines, *m_selectedId, m_controller.currentTimeMs(), m_controller.durationMs())) {
        commit(edit->lines);
        showBanner(edit->message);
    }
}

void SubtitleSyncDialog::nudge(int amountMs)
{
    const SyncEdit edit = nudgeSubtitles(m_lines, amountMs, m_controller.durationMs());
    commit(edit.lines);
    showBanner(edit.message);
}

void SubtitleSyncDialog::shiftByField()
{
    const int amount = leadingInteger(m_shiftField->text().toStdString());
    // Zero changes nothing and leaves the field as typed; otherwise the shift is a nudge by that
    // amount and the field is cleared.
    if (amount == 0)
        return;
    nudge(amount);
    m_shiftField->clear();
}

void SubtitleSyncDialog::applyDrift()
{
    if (m_lines.size() < 2)
        return;
    const SyncEdit edit = applyDriftFix(m_lines, m_anchors[0], m_anchors[1], m_controller.durationMs());
    commit(edit.lines);
    // After a drift fix the panel closes through the toggle.
    m_driftToggle->setChecked(false);
    showBanner(edit.message);
}

void SubtitleSyncDialog::addLineAtPlayhead()
{
    // The playhead, the current epoch time and the duration go to the helper, which returns the
    // new lines and the new line's id.
    const AddedLine added = subtitles::addLineAtPlayhead(m_lines, m_controller.currentTimeMs(), epochMs(),
                                                         m_controller.durationMs());
    commit(added.lines);
    selectLine(added.id);
    // The new line may be hidden by the search, so the list scrolls only when it has a shown row.
    if (const int row = m_model->rowOf(added.id); row >= 0)
        m_list->scrollTo(m_model->index(row));
}

void SubtitleSyncDialog::deleteLine(const std::string &id)
{
    const DeletedLine deleted = subtitles::deleteLine(m_lines, id, m_selectedId);
    // The helper picks the selection after the deletion; the model's selected id is set after
    // commit so it is looked up among the rebuilt rows.
    m_selectedId = deleted.selectedId;
    commit(deleted.lines);
    m_model->setSelectedId(m_selectedId);
}

void SubtitleSyncDialog::selectLine(const std::optional<std::string> &id)
{
    m_selectedId = id;
    m_model->setSelectedId(id);
    refreshTexts();
}

void SubtitleSyncDialog::censorFromSubtitles()
{
    const SubtitleCensor censor = subtitles::censorFromSubtitles(m_lines, epochMs());
    // Cues reach the controller only when some were found; the banner shows the helper's message
    // either way.
    if (!censor.cues.empty())
        m_controller.onAddCues(censor.cues);
    showBanner(censor.message);
}

void SubtitleSyncDialog::loadFile()
{
    const std::optional<QString> path = chooseOpenFile ? chooseOpenFile() : std::nullopt;
    if (!path)
        return;
    const auto [message, loaded] = m_controller.onLoadSubtitlesIntoActive(*path);
    if (loaded) {
        linesFromController();
        // After a successful load the first line, if any, becomes the selection; the banner shows
        // the message whether or not loading succeeded.
        selectLine(m_lines.empty() ? std::nullopt : std::optional(m_lines.front().id));
    }
    showBanner(message);
}

void SubtitleSyncDialog::exportFile(bool vtt)
{
    const QString suggested
        = QStringLiteral("synced_subtitles.") + (vtt ? QStringLiteral("vtt") : QStringLiteral("srt"));
    const std::optional<QString> path = chooseSaveFile ? chooseSaveFile(suggested) : std::nullopt;
    if (!path)
        return;
    const std::string text = vtt ? writeVtt(m_lines) : writeSrt(m_lines);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was; only failures show a banner.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0
        || !file.commit())
        showBanner("Could not save " + QFileInfo(*path).fileName().toStdString() + ": "
                   + file.errorString().toStdString());
}

} // namespace veilcast::subtitles
