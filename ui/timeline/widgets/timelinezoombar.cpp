/*
 * Builds the zoom bar and its scroll track over a shared read-only model. Neither widget changes
 * zoom or scroll itself: each reports the wanted value through onZoomChange or onScroll, and the
 * owner is expected to update the model and then call modelChanged. That call refreshes the factor
 * label and repaints the track. The track sends its scroll requests on through the bar's onScroll.
 * The thumb is worked out from the model on every paint, press and move, so the only state kept is
 * an ongoing drag.
 */
#include "ui/timeline/widgets/timelinezoombar.h"

#include "ui/timeline/core/timelinescale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace veilcast::timeline {

TimelineZoomBar::TimelineZoomBar(const TimelineModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineZoomBar"));
    setFixedHeight(22);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#timelineZoomBar { background: #0b0b0f; border-top: 1px solid #222228; }"
                       "QToolButton { color: #a1a1aa; border: none; padding: 0 6px; font-size: 11px; }"
                       "QToolButton:hover { color: white; }"
                       "QLabel { color: #71717a; font: 10px monospace; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(2);
    // Each button takes focus only by Tab, so a mouse click on one leaves the keyboard focus where
    // it was.
    auto button = [this](const QString &text, const QString &tip, const QString &name) {
        auto *made = new QToolButton(this);
        made->setObjectName(name);
        made->setText(text);
        made->setToolTip(tip);
        made->setAccessibleName(tip);
        made->setCursor(Qt::PointingHandCursor);
        made->setFocusPolicy(Qt::TabFocus);
        return made;
    };
    m_out = button(QStringLiteral("−"), QStringLiteral("Zoom Out (Alt + Scroll Down)"),
                   QStringLiteral("zoomOut"));
    m_factor = new QLabel(this);
    m_factor->setMinimumWidth(40);
    m_factor->setAlignment(Qt::AlignCenter);
    m_in = button(QStringLiteral("+"), QStringLiteral("Zoom In (Alt + Scroll Up)"), QStringLiteral("zoomIn"));
    m_fit = button(QStringLiteral("Fit"), QStringLiteral("Fit Timeline"), QStringLiteral("zoomFit"));
    m_track = new ZoomTrack(model, this);
    row->addWidget(m_out);
    row->addWidget(m_factor);
    row->addWidget(m_in);
    row->addWidget(m_fit);
    row->addSpacing(8);
    row->addWidget(m_track, 1);
    connect(m_out, &QToolButton::clicked, this, [this] {
        if (onZoomChange)
            onZoomChange(zoomOut(m_model.zoom));
    });
    connect(m_in, &QToolButton::clicked, this, [this] {
        // Zooming in is capped by maxZoom for the effective duration, while zooming out passes
        // only the current zoom.
        if (onZoomChange)
            onZoomChange(zoomIn(m_model.zoom, maxZoom(m_model.effectiveDurationMs())));
    });
    connect(m_fit, &QToolButton::clicked, this, [this] {
        // At zoom 1 contentWidth equals viewportWidth, so the whole media fits and largestOffset
        // becomes 0.
        if (onZoomChange)
            onZoomChange(1);
    });
    m_track->onScroll = [this](double offset) {
        if (onScroll)
            onScroll(offset);
    };
}

void TimelineZoomBar::modelChanged()
{
    // The factor shows one decimal, so zoom 2.5 reads "2.5x" and zoom 1 reads "1.0x".
    m_factor->setText(factorText());
    m_track->update();
}

QString TimelineZoomBar::factorText() const
{
    return QString::number(m_model.zoom, 'f', 1) + QStringLiteral("x");
}

ZoomTrack::ZoomTrack(const TimelineModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("zoomTrack"));
    setAccessibleName(QStringLiteral("Timeline scroll"));
    setMinimumWidth(60);
    setFixedHeight(12);
    setCursor(Qt::PointingHandCursor);
}

QRectF ZoomTrack::thumbRect() const
{
    const ScrollThumb thumb = scrollThumb(m_model.viewportWidth, m_model.contentWidth(), m_model.scrollLeft);
    // The percentages are scaled to the track's width, with a 2-pixel inset top and bottom. On a
    // track 200 wide and 12 high, leftPercent 25 and widthPercent 50 give a thumb at x 50, 100
    // wide and 8 high.
    return {thumb.leftPercent / 100 * width(), 2, thumb.widthPercent / 100 * width(), height() - 4.0};
}

void ZoomTrack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 27));
    painter.drawRoundedRect(QRectF(0, 2, width(), height() - 4.0), 4, 4);
    // The thumb is drawn brighter while it is being dragged, so it needs a repaint both when a
    // drag starts and when it ends.
    painter.setBrush(m_pressX ? QColor(161, 161, 170) : QColor(82, 82, 91));
    painter.drawRoundedRect(thumbRect(), 4, 4);
}

void ZoomTrack::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double x = event->position().x();
    const QRectF thumb = thumbRect();
    // A press inside the thumb only records the drag's origin and asks for nothing, so it does not
    // move the view.
    if (x >= thumb.left() && x <= thumb.right()) {
        m_pressX = x;
        m_offsetAtPress = m_model.scrollLeft;
        update();
        return;
    }
    const double largest = m_model.largestOffset();
    // When the content fits there is nothing to scroll to, and a click beside the thumb is
    // ignored.
    if (largest <= 0)
        return;
    const ScrollThumb metrics
        = scrollThumb(m_model.viewportWidth, m_model.contentWidth(), m_model.scrollLeft);
    if (onScroll)
        onScroll(scrollForTrackClick(x, width(), metrics.widthPercent, largest));
}

void ZoomTrack::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only while a press on the thumb is being dragged. Hovering, or a press beside
    // the thumb, does nothing here.
    if (!m_pressX)
        return;
    const ScrollThumb metrics
        = scrollThumb(m_model.viewportWidth, m_model.contentWidth(), m_model.scrollLeft);
    // The offset comes from the offset at the press plus the total distance moved since the press,
    // not from the previous move, so rounding does not build up over a long drag.
    const double offset = scrollForThumbDrag(m_offsetAtPress, event->position().x() - *m_pressX, width(),
                                             metrics.widthPercent, m_model.largestOffset());
    if (onScroll)
        onScroll(offset);
}

void ZoomTrack::mouseReleaseEvent(QMouseEvent *)
{
    // Any button's release ends the drag and restores the thumb's normal colour.
    m_pressX.reset();
    update();
}

} // namespace veilcast::timeline
