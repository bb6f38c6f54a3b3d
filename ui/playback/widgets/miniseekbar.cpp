/*
 * A thin seek bar. setPosition stores the time and duration, and a press or a left-button drag
 * turns an x position into a time through fractionAt, reported by onSeekMs. Every move also
 * reports a hover spot through onHover, leaving reports nothing, and hovering thickens the track.
 */
#include "ui/playback/widgets/miniseekbar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

namespace {

constexpr int kHeight = 10;
constexpr int kTrack = 4;
constexpr int kHoveredTrack = 6;

} // namespace

MiniSeekBar::MiniSeekBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("miniSeekBar"));
    setToolTip(QStringLiteral("Click or scrub playback"));
    setAccessibleName(QStringLiteral("Seek bar"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

QSize MiniSeekBar::sizeHint() const
{
    return {200, kHeight};
}

void MiniSeekBar::setPosition(double currentTimeMs, double durationMs)
{
    // Compared in whole pixels: on a 200 px bar over 100000 ms, one pixel is 500 ms, so small time
    // steps cause no repaint.
    const int before = playedWidth();
    m_currentTimeMs = currentTimeMs;
    m_durationMs = durationMs;
    if (playedWidth() != before)
        update();
}

int MiniSeekBar::playedWidth() const
{
    // A zero or negative duration shows nothing played.
    if (m_durationMs <= 0)
        return 0;
    // Clamped to 0..100%, so times past either end fill none or all of the bar.
    const double percent = std::min(100.0, m_currentTimeMs / m_durationMs * 100);
    return static_cast<int>(std::lround(std::max(0.0, percent) / 100 * width()));
}

double MiniSeekBar::fractionAt(double x) const
{
    // Clamped to 0..1; a zero-width bar always gives 0.
    return width() > 0 ? std::clamp(x / width(), 0.0, 1.0) : 0.0;
}

void MiniSeekBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (onSeekMs)
        onSeekMs(fractionAt(event->position().x()) * m_durationMs);
}

void MiniSeekBar::mouseMoveEvent(QMouseEvent *event)
{
    // Clamped so the reported x stays within 0..width.
    const double x = std::clamp(event->position().x(), 0.0, static_cast<double>(width()));
    if (!m_hovered) {
        m_hovered = true;
        update();
    }
    // Holding the button down scrubs.
    if ((event->buttons() & Qt::LeftButton) && onSeekMs)
        onSeekMs(fractionAt(x) * m_durationMs);
    if (onHover)
        onHover(SeekHover{fractionAt(x) * m_durationMs, x, static_cast<double>(width())});
}

void MiniSeekBar::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
    if (onHover)
        onHover(std::nullopt);
}

void MiniSeekBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int track = m_hovered ? kHoveredTrack : kTrack;
    // Centred vertically: 10 high with a 4 px track gives y 3, hovered 6 px gives y 2.
    const QRect groove(0, (height() - track) / 2, width(), track);
    painter.fillRect(groove, QColor(0x27, 0x27, 0x2a));
    painter.fillRect(QRect(groove.topLeft(), QSize(playedWidth(), track)), QColor(0xf5, 0x9e, 0x0b));
}

} // namespace veilcast::playback
