/*
 * Draws the small line icons used by the playback editing widgets, each in the colour passed in.
 * Every public function hands a drawing routine to drawn, which paints it onto a fresh transparent
 * pixmap and wraps it in a QIcon. All coordinates are on a 16 by 16 grid with a 1.5 wide round pen
 * unless the routine swaps in a brush or another pen. The state flags on lock, speaker and eye
 * choose between two shapes, and cueType picks a shape by type name with a filled dot for any
 * other.
 */
#include "ui/playback/widgets/editicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace veilcast::playback::icons {

namespace {

// Icons are drawn on a 16 x 16 grid at twice the size, so they stay sharp on high-density screens.
QIcon drawn(QColor colour, const std::function<void(QPainter &)> &draw)
{
    // 32 physical pixels at a device pixel ratio of 2 make a 16 by 16 logical canvas, the grid the
    // routines draw on.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(2);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon close(QColor colour)
{
    // Two diagonals from (4,4) to (12,12) and back make an X with a 4 px margin.
    return drawn(colour, [](QPainter &p) {
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon moreActions(QColor colour)
{
    return drawn(colour, [colour](QPainter &p) {
        // Three filled dots stacked down the centre, so the pen is turned off and the brush takes
        // the colour.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (double y : {3.5, 8.0, 12.5})
            p.drawEllipse(QPointF(8, y), 1.4, 1.4);
    });
}

QIcon duplicate(QColor colour)
{
    return drawn(colour, [](QPainter &p) {
        p.drawRoundedRect(QRectF(5.5, 5.5, 8, 8), 1.5, 1.5);
        // The front square is drawn whole; only the back square's top and left sides show behind
        // it.
        p.drawPolyline(QPolygonF({QPointF(3.5, 10.5), QPointF(2.5, 10.5), QPointF(2.5, 2.5),
                                  QPointF(10.5, 2.5), QPointF(10.5, 3.5)}));
    });
}

QIcon trash(QColor colour)
{
    return drawn(colour, [](QPainter &p) {
        // The lid line, the handle over it, the tapering bin body and two slats inside.
        p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
        p.drawPolyline(QPolygonF({QPointF(6, 4.5), QPointF(6, 2.5), QPointF(10, 2.5), QPointF(10, 4.5)}));
        p.drawPolyline(
            QPolygonF({QPointF(4, 4.5), QPointF(4.8, 13.5), QPointF(11.2, 13.5), QPointF(12, 4.5)}));
        p.drawLine(QPointF(6.8, 7), QPointF(6.8, 11));
        p.drawLine(QPointF(9.2, 7), QPointF(9.2, 11));
    });
}

QIcon lock(QColor colour, bool closed)
{
    return drawn(colour, [closed](QPainter &p) {
        p.drawRoundedRect(QRectF(3.5, 7.5, 9, 6.5), 1.2, 1.2);
        QPainterPath shackle;
        shackle.moveTo(5.5, 7.5);
        shackle.lineTo(5.5, 5);
        // The arc starts at the left and sweeps over the top to the right at (10.5, 4.5); only a
        // closed lock draws the right leg down into the body.
        shackle.arcTo(QRectF(5.5, 2, 5, 5), 180, -180);
        if (closed)
            shackle.lineTo(10.5, 7.5);
        p.drawPath(shackle);
    });
}

QIcon speaker(QColor colour, bool struck)
{
    return drawn(colour, [struck](QPainter &p) {
        p.drawPolygon(QPolygonF({QPointF(2.5, 6), QPointF(5, 6), QPointF(8.5, 3), QPointF(8.5, 13),
                                 QPointF(5, 10), QPointF(2.5, 10)}));
        // A struck speaker gets an X beside the cone, an unstruck one a single sound wave.
        if (struck) {
            p.drawLine(QPointF(10.5, 6), QPointF(14, 10));
            p.drawLine(QPointF(14, 6), QPointF(10.5, 10));
        } else {
            QPainterPath wave;
            wave.moveTo(10.5, 5.5);
            wave.quadTo(12.5, 8, 10.5, 10.5);
            p.drawPath(wave);
        }
    });
}

QIcon plus(QColor colour)
{
    return drawn(colour, [](QPainter &p) {
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    });
}

QIcon eye(QColor colour, bool struck)
{
    return drawn(colour, [struck](QPainter &p) {
        QPainterPath outline;
        outline.moveTo(1.5, 8);
        // Two quadratic curves through (8,1) and (8,15) make the almond outline; a struck eye adds
        // a diagonal slash.
        outline.quadTo(8, 1, 14.5, 8);
        outline.quadTo(8, 15, 1.5, 8);
        p.drawPath(outline);
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        if (struck)
            p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    });
}

QIcon blurKind(QColor colour)
{
    return drawn(colour, [colour](QPainter &p) {
        // The brush fades from full colour at the centre to transparent at radius 6.5, so the disc
        // has no hard edge.
        QRadialGradient glow(QPointF(8, 8), 6.5);
        QColor inner = colour;
        QColor outer = colour;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    });
}

QIcon pixelKind(QColor colour)
{
    return drawn(colour, [colour](QPainter &p) {
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                QColor cell = colour;
                // Cells whose row plus column is odd are drawn at 45 % opacity, giving a checker;
                // each cell is 3.3 wide on a 3.8 pitch.
                cell.setAlphaF((row + column) % 2 ? 0.45 : 1.0);
                p.setBrush(cell);
                p.drawRect(QRectF(2.5 + column * 3.8, 2.5 + row * 3.8, 3.3, 3.3));
            }
    });
}

QIcon blackKind(QColor colour)
{
    return drawn(colour, [colour](QPainter &p) {
        p.drawRoundedRect(QRectF(2.5, 4.5, 11, 7), 1.2, 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(4.5, 6.5, 7, 3));
    });
}

QIcon cueType(std::string_view type, QColor colour)
{
    if (type == "video")
        return drawn(colour, [](QPainter &p) {
            p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
            QPen dashed = p.pen();
            dashed.setWidthF(1.2);
            dashed.setDashPattern({1.5, 1.5});
            p.setPen(dashed);
            p.drawRect(QRectF(4.5, 5.5, 5, 5));
        });
    if (type == "audio")
        return drawn(colour, [](QPainter &p) {
            p.drawPolygon(QPolygonF({QPointF(2.5, 6), QPointF(5, 6), QPointF(8.5, 3), QPointF(8.5, 13),
                                     QPointF(5, 10), QPointF(2.5, 10)}));
            // Arc angles are in sixteenths of a degree: each wave runs from -60° to +60° on the
            // right of the cone.
            p.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
            p.drawArc(QRectF(6.5, 2.5, 8, 11), -60 * 16, 120 * 16);
        });
    if (type == "skip")
        return drawn(colour, [](QPainter &p) {
            p.drawPolygon(QPolygonF({QPointF(2.5, 4), QPointF(7.5, 8), QPointF(2.5, 12)}));
            p.drawPolygon(QPolygonF({QPointF(7.5, 4), QPointF(12.5, 8), QPointF(7.5, 12)}));
            p.drawLine(QPointF(13.5, 4), QPointF(13.5, 12));
        });
    return drawn(colour, [colour](QPainter &p) {
        p.setBrush(colour);
        p.drawEllipse(QPointF(8, 8), 3, 3);
    });
}

} // namespace veilcast::playback::icons
