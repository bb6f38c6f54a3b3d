/*
 * Keeps a column of toast rows in step with the list the owner passes to `setToasts`, pinned to
 * the parent's lower right corner. Rows are matched by id, so a toast that stays keeps its widgets
 * and only has its icon and message refreshed. New toasts get a row from `makeRow`, and toasts
 * that left are deleted later. `place` sizes the column and masks it after every change and every
 * parent resize. Clicks never change the list here: they go out through `onAction` and
 * `onDismiss`, and the owner answers with a new `setToasts`.
 */
#include "ui/workspace/widgets/toaststack.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veilcast::workspace {

namespace {

// "success", "warning" and "error" each get their own colour. Any other type string, an empty one
// included, falls back to the information colour, which `typeIcon` also uses for its fallback
// mark.
QColor typeColour(const std::string &type)
{
    if (type == "success")
        return QColor(0x22, 0xc5, 0x5e);
    if (type == "warning")
        return QColor(0xf5, 0x9e, 0x0b);
    if (type == "error")
        return QColor(0xef, 0x44, 0x44);
    return QColor(0x38, 0xbd, 0xf8);
}

// A check mark for success, a warning sign, an error cross, an information mark otherwise; drawn,
// so they look the same whatever fonts the system has.
QPixmap typeIcon(const std::string &type)
{
    // Forty pixels at a device pixel ratio of 2 make a 20 by 20 logical image, the same size as
    // the icon label. All the coordinates below are therefore logical, within 0 to 20.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour = typeColour(type);
    QPen pen(colour, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // The warning sign is a triangle, so it returns before the circle that the other three marks
    // share.
    if (type == "warning") {
        p.drawPolygon(QPolygonF({QPointF(10, 2.5), QPointF(18, 17), QPointF(2, 17)}));
        p.drawLine(QPointF(10, 7.5), QPointF(10, 11.5));
        p.drawPoint(QPointF(10, 14.3));
        return pixmap;
    }
    p.drawEllipse(QPointF(10, 10), 8, 8);
    if (type == "success") {
        p.drawPolyline(QPolygonF({QPointF(6, 10.2), QPointF(8.8, 13), QPointF(14, 7.4)}));
    } else if (type == "error") {
        p.drawLine(QPointF(7, 7), QPointF(13, 13));
        p.drawLine(QPointF(13, 7), QPointF(7, 13));
    } else {
        p.drawLine(QPointF(10, 9), QPointF(10, 14));
        p.drawPoint(QPointF(10, 6.2));
    }
    return pixmap;
}

QIcon dismissIcon()
{
    // Twenty-eight pixels at ratio 2 give 14 logical pixels; the cross spans 4 to 10 within them.
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(0xa1, 0xa1, 0xaa), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(4, 4), QPointF(10, 10));
    p.drawLine(QPointF(10, 4), QPointF(4, 10));
    return QIcon(pixmap);
}

} // namespace

ToastStack::ToastStack(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toastStack"));
    setAccessibleName(QStringLiteral("Notifications"));
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral(
        "QFrame[role=\"toast\"] { background: rgba(24, 24, 27, 245); border: 1px solid #3f3f46;"
        " border-radius: 10px; }"
        "QLabel { color: #f4f4f5; background: transparent; border: none; }"
        "QPushButton { background: #0284c7; color: white; border: none; border-radius: 6px;"
        " padding: 4px 10px; font-weight: bold; }"
        "QPushButton:hover { background: #0369a1; }"
        "QToolButton { background: transparent; border: none; border-radius: 5px; padding: 3px; }"
        "QToolButton:hover { background: #3f3f46; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    setFixedWidth(kWidth);
    // `parent` is used without a check, so it must not be null. Watching it lets `eventFilter`
    // re-place the stack on every parent resize. The stack starts hidden until `setToasts` gives
    // it rows.
    parent->installEventFilter(this);
    hide();
}

ToastStack::Row ToastStack::makeRow(const Toast &toast)
{
    Row row;
    row.id = toast.id;
    auto *frame = new QFrame(this);
    frame->setProperty("role", QStringLiteral("toast"));
    frame->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(10);
    row.frame = frame;
    row.icon = new QLabel(frame);
    row.icon->setFixedSize(20, 20);
    layout->addWidget(row.icon, 0, Qt::AlignTop);
    row.message = new QLabel(frame);
    row.message->setWordWrap(true);
    row.message->setTextFormat(Qt::PlainText);
    layout->addWidget(row.message, 1);

    // The id is copied into the click handlers so they do not depend on `toast` or on the `Row`,
    // which is copied between vectors.
    const std::string id = toast.id;
    if (toast.actionLabel) {
        row.action = new QPushButton(QString::fromStdString(*toast.actionLabel), frame);
        row.action->setAccessibleName(row.action->text());
        row.action->setFocusPolicy(Qt::NoFocus);
        row.action->setCursor(Qt::PointingHandCursor);
        layout->addWidget(row.action, 0, Qt::AlignVCenter);
        // The action runs first and the dismissal second, so a toast disappears once its action
        // has run.
        connect(row.action, &QPushButton::clicked, this, [this, id] {
            // The owner may replace the toasts in between; the row is then deleted later, not here.
            if (onAction)
                onAction(id);
            if (onDismiss)
                onDismiss(id);
        });
    }
    row.dismiss = new QToolButton(frame);
    row.dismiss->setIcon(dismissIcon());
    row.dismiss->setToolTip(QStringLiteral("Dismiss Notification"));
    row.dismiss->setAccessibleName(QStringLiteral("Dismiss Notification"));
    row.dismiss->setFocusPolicy(Qt::NoFocus);
    row.dismiss->setCursor(Qt::PointingHandCursor);
    layout->addWidget(row.dismiss, 0, Qt::AlignTop);
    connect(row.dismiss, &QToolButton::clicked, this, [this, id] {
        if (onDismiss)
            onDismiss(id);
    });
    return row;
}

// Called for both new and kept rows, so a kept id with a changed message or type shows the new
// values. The action button keeps the label it was made with.
void ToastStack::showToast(Row &row, const Toast &toast)
{
    row.icon->setPixmap(typeIcon(toast.type));
    row.icon->setAccessibleName(QString::fromStdString(toast.type));
    row.message->setText(QString::fromStdString(toast.message));
}

// Example: the shown rows are a and b, and the new list is b and c. Row b is reused, c is made, a
// is removed and deleted later, and the layout ends up ordered b then c.
void ToastStack::setToasts(const std::vector<Toast> &toasts)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    std::vector<Row> rows;
    for (const Toast &toast : toasts) {
        auto existing
            = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &row) { return row.id == toast.id; });
        // A `Row` copy shares the same widget pointers. Clearing `frame` in the old entry marks it
        // as taken, so the cleanup loop below skips it.
        Row row = existing != m_rows.end() ? *existing : makeRow(toast);
        if (existing != m_rows.end())
            existing->frame = nullptr; // kept
        showToast(row, toast);
        rows.push_back(row);
    }
    for (Row &gone : m_rows)
        if (gone.frame) {
            layout->removeWidget(gone.frame);
            gone.frame->hide();
            gone.frame->deleteLater(); // it may be the sender of the click that led here
        }
    m_rows = std::move(rows);
    // Removing each frame and inserting it again at index i reorders the layout to match the list
    // without rebuilding any row.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        layout->removeWidget(m_rows[i].frame);
        layout->insertWidget(static_cast<int>(i), m_rows[i].frame);
        m_rows[i].frame->show();
    }
    setVisible(!m_rows.empty());
    place();
}

void ToastStack::place()
{
    // With no rows the stack is already hidden by `setToasts`, so there is nothing to place.
    if (m_rows.empty() || !parentWidget())
        return;
    // The layout is activated before `sizeHint` so the height includes the rows just added. It is
    // activated again after `setGeometry` so the row geometries are current before the mask is
    // built. For a 1000 by 700 parent and a height of 150, the stack sits at x 644, y 534.
    layout()->activate();
    const int height = sizeHint().height();
    const QWidget *parent = parentWidget();
    setGeometry(parent->width() - kWidth - kMargin, parent->height() - height - kMargin, kWidth, height);
    layout()->activate();
    // Only the toasts take the pointer; the gaps between them belong to what lies beneath.
    QRegion region;
    for (const Row &row : m_rows)
        region |= row.frame->geometry();
    setMask(region);
    raise();
}

bool ToastStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Returning the base result lets the resize continue to the parent.
    return QWidget::eventFilter(watched, event);
}

std::vector<std::string> ToastStack::shownIds() const
{
    std::vector<std::string> ids;
    for (const Row &row : m_rows)
        ids.push_back(row.id);
    return ids;
}

// Linear search by id. The returned pointer points into `m_rows` and is only valid until the next
// `setToasts`.
const ToastStack::Row *ToastStack::find(const std::string &id) const
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &row) { return row.id == id; });
    return it != m_rows.end() ? &*it : nullptr;
}

QLabel *ToastStack::messageLabel(const std::string &id) const
{
    const Row *row = find(id);
    return row ? row->message : nullptr;
}

QPushButton *ToastStack::actionButton(const std::string &id) const
{
    const Row *row = find(id);
    return row ? row->action : nullptr;
}

QToolButton *ToastStack::dismissButton(const std::string &id) const
{
    const Row *row = find(id);
    return row ? row->dismiss : nullptr;
}

} // namespace veilcast::workspace
