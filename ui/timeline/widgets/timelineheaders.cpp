/*
 * Builds and lays out the header column beside the timeline lanes: a Simple / Pro switch bar with
 * a count on top, and under it one RowHeader per visible row. modelChanged and resizeEvent both
 * end in placeRows, which walks the model's rows from the current scrollTop and hands each visible
 * row to a pooled RowHeader through setRow. RowHeader buttons call the shared TimelineActions with
 * the row key they hold at click time. Add-cue choices go through each header's onAddCue to the
 * column's onAddCue, and wheel scrolling goes out through onScrollTop. The column never changes
 * the model itself.
 */
#include "ui/timeline/widgets/timelineheaders.h"

#include "ui/playback/widgets/editicons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace veilcast::timeline {

namespace {

// The normal icon colour for every switch. kActiveIconColour marks a hidden or bypassed row; the
// lock uses its own yellow.
const QColor kIconColour(161, 161, 170);
const QColor kActiveIconColour(248, 113, 113);

// Builds the common small switch: a flat button at a fixed 22 by 22 px with a 14 px icon. It takes
// focus only by Tab, so a click does not take focus from the lanes.
QToolButton *switchButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(22, 22);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Sets the accessible name to the tooltip, so screen readers hear the state-dependent text (for
// example "Unlock Track") and not just a bare icon.
void setSwitch(QToolButton *button, const QIcon &icon, const QString &tip)
{
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
}

// A small menu that closes when the pointer leaves it, as the header's add menu should.
class AddMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    // The base handler runs first, then the menu closes as soon as the pointer leaves it, without
    // waiting for a click outside.
    void leaveEvent(QEvent *event) override
    {
        QMenu::leaveEvent(event);
        close();
    }
};

} // namespace

// ---- one row --------------------------------------------------------------------------------------

RowHeader::RowHeader(const TimelineActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(actions)
{
    // WA_StyledBackground is needed for the #rowHeader stylesheet background and border to paint
    // on a plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("rowHeader"));
    setStyleSheet(QStringLiteral("#rowHeader { background: #111114; border-bottom: 1px solid #222228; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 4, 0);
    row->setSpacing(3);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("rowBadge"));
    m_badge->setStyleSheet(QStringLiteral("background: #27272a; color: #d4d4d8; border-radius: 3px;"
                                          " padding: 1px 4px; font: bold 9px monospace;"));
    m_title = new QLabel(this);
    m_title->setStyleSheet(QStringLiteral("color: #e4e4e7; font-size: 11px;"));
    m_title->setMinimumWidth(20);
    // With the Ignored horizontal policy, a long title does not widen the fixed-width header; it
    // takes what the stretch factor below gives it, but never less than 20 px.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_count = new QLabel(this);
    m_count->setStyleSheet(QStringLiteral("background: #3f3f46; color: #e4e4e7; border-radius: 6px;"
                                          " padding: 0 5px; font-size: 9px;"));
    m_keyframes = new QLabel(this);
    m_keyframes->setStyleSheet(QStringLiteral("background: #713f12; color: #fde68a; border-radius: 6px;"
                                              " padding: 0 4px; font-size: 9px;"));
    // Badges keep their own small height, centred, rather than filling the row.
    for (QLabel *badge : {m_badge, m_count, m_keyframes}) {
        badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        badge->setFixedHeight(16);
        badge->setAlignment(Qt::AlignCenter);
    }
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    row->addWidget(m_keyframes, 0, Qt::AlignVCenter);

    m_add = switchButton(this, QStringLiteral("addButton"));
    setSwitch(m_add, playback::icons::plus(kIconColour), QStringLiteral("Add filter to this channel"));
    m_add->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new AddMenu(m_add);
    // Each entry pairs the menu text with the cue kind passed on to onAddCue.
    for (const auto &[text, kind] : {std::pair{"+ Blur Region", "blur"}, std::pair{"+ Mute / Bleep", "bleep"},
                                     std::pair{"+ Auto-Skip", "skip"}}) {
        // Copied into a std::string so the lambda owns the kind rather than pointing into the
        // loop's initializer list.
        const std::string chosen = kind;
        // onAddCue is checked when the item is triggered, not when it is built, so a callback set
        // after construction still works.
        menu->addAction(QString::fromUtf8(text), this, [this, chosen] {
            if (onAddCue)
                onAddCue(chosen);
        });
    }
    m_add->setMenu(menu);
    // Hides the drop-down arrow that InstantPopup buttons draw, leaving only the plus icon.
    m_add->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));

    m_visibility = switchButton(this, QStringLiteral("visibilityButton"));
    // The lambda reads m_key when clicked. Because headers are pooled and reassigned by setRow,
    // the click always acts on the row the header shows now.
    connect(m_visibility, &QToolButton::clicked, this, [this] {
        if (m_actions.onToggleTrackVisible)
            m_actions.onToggleTrackVisible(m_key);
    });
    m_bypass = switchButton(this, QStringLiteral("bypassButton"));
    connect(m_bypass, &QToolButton::clicked, this, [this] {
        if (m_actions.onToggleTrackMute)
            m_actions.onToggleTrackMute(m_key);
    });
    m_lock = switchButton(this, QStringLiteral("lockButton"));
    connect(m_lock, &QToolButton::clicked, this, [this] {
        if (m_actions.onToggleTrackLock)
            m_actions.onToggleTrackLock(m_key);
    });
    m_delete = switchButton(this, QStringLiteral("deleteButton"));
    setSwitch(m_delete, playback::icons::trash(kIconColour), QStringLiteral("Delete Filter Channel"));
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_actions.onDeleteCue)
            m_actions.onDeleteCue(m_key);
    });
    // Shown instead of the badge and title for the ProPlaceholder row (see setRow). A click always
    // adds a "blur" cue.
    m_placeholder = new QToolButton(this);
    m_placeholder->setObjectName(QStringLiteral("addShapeLayer"));
    m_placeholder->setText(QStringLiteral("+ Add Shape Layer"));
    m_placeholder->setToolTip(QStringLiteral("Click to add a shape layer"));
    m_placeholder->setCursor(Qt::PointingHandCursor);
    m_placeholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_placeholder->setStyleSheet(QStringLiteral(
        "QToolButton { color: #a1a1aa; border: 1px dashed #52525b; border-radius: 6px; font-size: 11px; }"
        "QToolButton:hover { color: white; border-color: #a1a1aa; }"));
    connect(m_placeholder, &QToolButton::clicked, this, [this] {
        if (onAddCue)
            onAddCue("blur");
    });
    // The placeholder takes stretch 1, the same as the title, so whichever of the two is visible
    // fills the row. The switches are appended after it and reordered by setRow.
    row->addWidget(m_placeholder, 1);
    for (QToolButton *button : {m_add, m_visibility, m_bypass, m_lock, m_delete})
        row->addWidget(button);
}

// Called again whenever the pooled header is reused for another row, so every visible part is set
// from `row` and `model` each time, not only on first use.
void RowHeader::setRow(const TimelineRow &row, const TimelineModel &model)
{
    m_key = row.key;
    const bool placeholder = row.kind == RowKind::ProPlaceholder;
    setFixedHeight(row.height);
    m_placeholder->setVisible(placeholder);
    for (QLabel *label : {m_badge, m_title})
        label->setVisible(!placeholder);
    m_badge->setText(QString::fromStdString(row.badge));
    const QString title = QString::fromStdString(row.title);
    m_title->setText(title);
    m_title->setToolTip(title);
    // The count and keyframe badges disappear at zero. Their text is still updated, so it is
    // correct when they show again.
    m_count->setVisible(row.count > 0);
    m_count->setText(QString::number(row.count));
    m_keyframes->setVisible(row.keyframeCount > 0);
    m_keyframes->setText(QStringLiteral("%1kf").arg(row.keyframeCount));
    m_keyframes->setToolTip(QStringLiteral("%1 keyframes").arg(row.keyframeCount));

    auto has = [&row](RowSwitch which) {
        return std::find(row.switches.begin(), row.switches.end(), which) != row.switches.end();
    };
    const bool hidden = model.isHidden(row.key), bypassed = model.isBypassed(row.key);
    const bool locked = model.isLocked(row.key);
    // Packs the three flags into one number. For example, hidden and locked but not bypassed gives
    // 1 | 4 = 5. m_switchState starts at -1, which never matches, so the first call always draws
    // the icons.
    const int state = (hidden ? 1 : 0) | (bypassed ? 2 : 0) | (locked ? 4 : 0);
    // Drawing the icons anew on every change of the cues would cost more than the rest together.
    if (state != m_switchState) {
        m_switchState = state;
        setSwitch(m_visibility, playback::icons::eye(hidden ? kActiveIconColour : kIconColour, hidden),
                  hidden ? QStringLiteral("Show / Enable Channel")
                         : QStringLiteral("Hide / Disable Channel"));
        setSwitch(m_bypass, playback::icons::speaker(bypassed ? kActiveIconColour : kIconColour, bypassed),
                  bypassed ? QStringLiteral("Bypassed (Filters inactive)")
                           : QStringLiteral("Active (Filters applied)"));
        setSwitch(m_lock, playback::icons::lock(locked ? QColor(250, 204, 21) : kIconColour, locked),
                  locked ? QStringLiteral("Unlock Track") : QStringLiteral("Lock Track (Prevent Editing)"));
    }
    // Switches missing from row.switches are hidden here, while the loop below reorders only the
    // listed ones.
    m_add->setVisible(has(RowSwitch::Add));
    m_visibility->setVisible(has(RowSwitch::Visibility));
    m_bypass->setVisible(has(RowSwitch::Bypass));
    m_lock->setVisible(has(RowSwitch::Lock));
    m_delete->setVisible(has(RowSwitch::Delete));
    // The order the header shows them.
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // Removing and re-adding each listed button moves it to the end of the layout in list order.
    // For example, switches {Lock, Add} end up as Lock then Add, after the title and placeholder.
    for (RowSwitch which : row.switches) {
        QToolButton *button = this->button(which);
        layout->removeWidget(button);
        layout->addWidget(button);
    }
    setAccessibleName(placeholder ? m_placeholder->text() : title);
}

// Maps a switch enum to its button. nullptr is returned only for a value outside the five cases.
QToolButton *RowHeader::button(RowSwitch which) const
{
    switch (which) {
    case RowSwitch::Add:
        return m_add;
    case RowSwitch::Visibility:
        return m_visibility;
    case RowSwitch::Bypass:
        return m_bypass;
    case RowSwitch::Lock:
        return m_lock;
    case RowSwitch::Delete:
        return m_delete;
    }
    return nullptr;
}

QString RowHeader::titleText() const
{
    return m_placeholder->isVisible() ? m_placeholder->text() : m_title->text();
}

QString RowHeader::badgeText() const
{
    return m_badge->text();
}

// ---- the column -----------------------------------------------------------------------------------

TimelineHeaders::TimelineHeaders(const TimelineModel &model, const TimelineActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(actions)
{
    // The width is fixed to kHeaderColumnWidth, and the mode bar below is kRulerHeight tall, so
    // the rows area starts level with the lanes' first row under the ruler.
    setObjectName(QStringLiteral("timelineHeaders"));
    setFixedWidth(kHeaderColumnWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#timelineHeaders { background: #0e0e12; border-right: 1px solid #222228; }"
                       "QToolButton#modeButton { color: #a1a1aa; background: transparent; border: none;"
                       " padding: 2px 8px; font-size: 10px; font-weight: bold; border-radius: 4px; }"
                       "QToolButton#modeButton:checked { color: white; background: #3f3f46; }"));
    auto *bar = new QWidget(this);
    bar->setGeometry(0, 0, kHeaderColumnWidth, kRulerHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(2);
    // Each mode button only asks for the mode through onSetProMode. modelChanged later sets both
    // checked states from m_model.proMode, so the buttons show what the model reports, not just
    // what was clicked.
    auto mode = [this, bar](const QString &text, const QString &tip, bool pro) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("modeButton"));
        button->setText(text);
        button->setToolTip(tip);
        button->setAccessibleName(text + QStringLiteral(" mode"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, pro] {
            if (onSetProMode)
                onSetProMode(pro);
        });
        return button;
    };
    m_simple = mode(QStringLiteral("Simple"),
                    QStringLiteral("Simple Mode: Functional category tracks (Visuals, Audio, Skips)"), false);
    m_pro = mode(
        QStringLiteral("Pro"),
        QStringLiteral("Pro Layers Mode: After Effects style independent layer per shape and effect"), true);
    m_count = new QLabel(bar);
    m_count->setStyleSheet(QStringLiteral("color: #71717a; font-size: 10px;"));
    row->addWidget(m_simple);
    row->addWidget(m_pro);
    row->addStretch(1);
    row->addWidget(m_count);

    // Parent of every pooled RowHeader. Its geometry is set in resizeEvent, and rows are placed in
    // its coordinates so they clip under the mode bar.
    m_rowsArea = new QWidget(this);
}

// Syncs the mode buttons and the count with the model, then rebuilds the visible headers.
void TimelineHeaders::modelChanged()
{
    m_simple->setChecked(!m_model.proMode);
    m_pro->setChecked(m_model.proMode);
    m_count->setText(countText());
    placeRows();
}

QString TimelineHeaders::countText() const
{
    return QString::fromStdString(rowModeCount(m_model.inputs.cues, m_model.proMode));
}

void TimelineHeaders::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows area fills everything below the mode bar. The height is clamped at 0 when the
    // column is shorter than the bar.
    m_rowsArea->setGeometry(0, kRulerHeight, width(), std::max(0, height() - kRulerHeight));
    placeRows();
}

// Only rows overlapping the visible band [scrollTop, scrollTop + rows area height) get a header.
// For example, with 24 px rows from 0, scrollTop 100 and a 200 px area, the loop starts at the row
// rowAt finds for 100 and stops before the first row whose top is at or past 300. The pool only
// grows; unused entries are hidden and marked -1.
void TimelineHeaders::placeRows()
{
    const auto &rows = m_model.rows;
    const int top = m_model.scrollTop, bottom = top + m_rowsArea->height();
    // The max(0, …) clamp keeps a negative result from rowAt from becoming a huge unsigned index.
    int first = std::max(0, rowAt(rows, top));
    std::size_t used = 0;
    for (auto i = static_cast<std::size_t>(first); i < rows.size() && rows[i].top < bottom; ++i, ++used) {
        if (used == m_pool.size()) {
            auto *header = new RowHeader(m_actions, m_rowsArea);
            // Each new header forwards to the column's onAddCue, which is read at call time.
            header->onAddCue = [this](const std::string &kind) {
                if (onAddCue)
                    onAddCue(kind);
            };
            m_pool.push_back(header);
            m_shownRows.push_back(-1);
        }
        RowHeader *header = m_pool[used];
        header->setRow(rows[i], m_model);
        m_shownRows[used] = static_cast<int>(i);
        // Positioned in rows-area coordinates: a row whose top is above scrollTop gets a negative
        // y and is clipped at the area's top edge.
        header->setGeometry(0, rows[i].top - top, width(), rows[i].height);
        header->QWidget::show();
    }
    for (std::size_t j = used; j < m_pool.size(); ++j) {
        m_pool[j]->hide();
        m_shownRows[j] = -1;
    }
}

// Searches the pool's row map linearly. A hidden entry holds -1, so it never matches a real row
// index.
RowHeader *TimelineHeaders::headerOf(int row) const
{
    for (std::size_t j = 0; j < m_pool.size(); ++j)
        if (m_shownRows[j] == row)
            return m_pool[j];
    return nullptr;
}

// The wheel event is always accepted, so it never scrolls a parent. Without pixel deltas, one
// 120-unit notch moves 40 px. Wheel up (a positive delta) lowers scrollTop; any clamping is left
// to onScrollTop.
void TimelineHeaders::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (onScrollTop)
        onScrollTop(m_model.scrollTop
                    - (event->pixelDelta().isNull() ? event->angleDelta().y() / 3 : event->pixelDelta().y()));
}

} // namespace veilcast::timeline
