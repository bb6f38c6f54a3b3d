/*
 * Turns a vertical drag on a six-pixel bar into timeline heights. A press records the pointer's
 * screen y and the height `currentHeight` reports, or 0 if it is unset. Each move computes a new
 * height from those two values and passes it to `onResize`, and the release ends the drag.
 */
#include "ui/workspace/widgets/timelinedivider.h"

#include "ui/workspace/core/studiolayout.h"

#include <QMouseEvent>
#include <QPainter>

namespace veilcast::workspace {

TimelineDivider::TimelineDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timelineDivider"));
    setFixedHeight(6);
    setCursor(Qt::SizeVerCursor);
    setToolTip(QStringLiteral("Drag up or down to resize timeline section"));
    setAccessibleName(QStringLiteral("Timeline divider"));
}

void TimelineDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_dragging ? QColor(0x3b, 0x82, 0xf6) : QColor(0x1c, 0x1c, 0x22));
    painter.fillRect(QRect(width() / 2 - 16, height() / 2 - 1, 32, 2), QColor(0x52, 0x52, 0x5b));
}

void TimelineDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressY = event->globalPosition().toPoint().y();
    m_heightAtPress = currentHeight ? currentHeight() : 0;
    update();
}

void TimelineDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !onResize)
        return;
    // Screen coordinates keep the reference fixed while the bar itself moves as the timeline
    // resizes. A press at y 500 with the pointer now at 460 gives 40; moving below the press gives
    // a negative value.
    const int movedUp = m_pressY - event->globalPosition().toPoint().y();
    onResize(StudioLayout::draggedTimelineHeight(m_heightAtPress, movedUp));
}

void TimelineDivider::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    update();
}

} // namespace veilcast::workspace
