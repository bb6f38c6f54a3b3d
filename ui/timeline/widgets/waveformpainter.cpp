/*
 * Renders a level summary into an image. The levels are resampled by linear interpolation onto a
 * fixed number of points across the visible fraction, mirrored about the centre line, and drawn as
 * a gradient-filled envelope with hairlines and a two-pass outline. Each call starts from a
 * cleared surface, so the image holds only the latest drawing.
 */
#include "ui/timeline/widgets/waveformpainter.h"

#include "ui/timeline/core/waveformlane.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace veilcast::timeline {

namespace {

// A missing level draws as this.
constexpr double kMissingLevel = 0.05;

// Through the points with a quadratic curve from each to the midpoint with the next, the last
// segment straight.
void smoothThrough(QPainterPath &path, const std::vector<QPointF> &points)
{
    // Each point serves as the control point of a curve that ends halfway to the next point. The
    // curve passes near the points rather than through them, and it bends smoothly at the
    // midpoints. `points` must not be empty, because back() is read at the end.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const QPointF mid = (points[k] + points[k + 1]) / 2;
        path.quadTo(points[k], mid);
    }
    path.lineTo(points.back());
}

} // namespace

void drawWaveform(QImage &surface, std::span<const double> levels, double start, double end)
{
    surface.fill(Qt::transparent);
    const int w = surface.width(), h = surface.height();
    if (levels.empty() || w <= 0 || h <= 0)
        return;
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double mid = h / 2.0;
    // Peaks reach only 88% of half the height, which leaves a margin so the glow stroke is not cut
    // off at the top and bottom.
    const double amplitude = h / 2.0 * 0.88;

    QPen centre(QColor(52, 211, 153, 46), 1);
    centre.setDashPattern({3, 4});
    painter.setPen(centre);
    painter.drawLine(QPointF(0, mid), QPointF(w, mid));

    const std::size_t count = waveformPointCount(w);
    const double s = std::clamp(start, 0.0, 1.0);
    // An end before the start, or a start past 1, makes the span tiny rather than zero or
    // negative, so every point then samples one place.
    const double span = std::max(0.00001, std::max(s, std::min(1.0, end)) - s);
    const double last = static_cast<double>(levels.size() - 1);
    std::vector<QPointF> tops(count), bottoms(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double r = static_cast<double>(k) / static_cast<double>(count - 1);
        // The points map linearly onto the level positions. With 101 levels, s 0, span 1 and r
        // 0.505, the index is 50.5, so i0 is 50, i1 is 51 and t is 0.5, which averages the two
        // levels.
        const double index = std::clamp((s + r * span) * last, 0.0, last);
        const auto i0 = static_cast<std::size_t>(index);
        const std::size_t i1 = std::min(levels.size() - 1, i0 + 1);
        const double t = index - static_cast<double>(i0);
        auto level = [](double v) {
            // A level that is NaN or infinite is drawn as a faint level instead of corrupting the
            // path.
            return std::isfinite(v) ? v : kMissingLevel;
        };
        const double v = level(levels[i0]) * (1 - t) + level(levels[i1]) * t;
        // The lower bound keeps silence visible as a thin band instead of a flat line.
        const double half = std::clamp(v, 0.04, 1.0) * amplitude;
        const double x = r * w;
        tops[k] = {x, mid - half};
        bottoms[k] = {x, mid + half};
    }

    painter.setPen(QPen(QColor(16, 185, 129, 23), 1));
    // This draws about 80 hairlines whatever the point count: 400 points give every fifth point,
    // and fewer than 80 points give one hairline per point.
    const std::size_t every = std::max<std::size_t>(1, count / 80);
    for (std::size_t k = 0; k < count; k += every)
        painter.drawLine(tops[k], bottoms[k]);

    // The envelope starts on the centre line, runs along the tops, drops to the centre at the
    // right edge, and returns along the bottoms in reverse. This makes one closed shape that the
    // gradient can fill.
    QPainterPath top(QPointF(tops.front().x(), mid));
    top.lineTo(tops.front());
    smoothThrough(top, tops);
    QPainterPath envelope = top;
    envelope.lineTo(QPointF(tops.back().x(), mid));
    envelope.lineTo(bottoms.back());
    std::vector<QPointF> backwards(bottoms.rbegin(), bottoms.rend());
    smoothThrough(envelope, backwards);
    envelope.lineTo(bottoms.front());
    envelope.closeSubpath();
    // The gradient spans exactly the peak range. It is brightest at the outer edges and nearly
    // clear at the centre line, so loud parts stand out.
    QLinearGradient fill(0, mid - amplitude, 0, mid + amplitude);
    fill.setColorAt(0, QColor(52, 211, 153, 133));
    fill.setColorAt(0.35, QColor(16, 185, 129, 82));
    fill.setColorAt(0.5, QColor(5, 150, 105, 20));
    fill.setColorAt(0.65, QColor(16, 185, 129, 82));
    fill.setColorAt(1, QColor(52, 211, 153, 133));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(envelope);

    // The outlines are separate open paths along the tops and the bottoms, so the straight closing
    // edges of the envelope are not stroked.
    QPainterPath upper(tops.front());
    smoothThrough(upper, tops);
    QPainterPath lower(bottoms.front());
    smoothThrough(lower, bottoms);
    painter.setBrush(Qt::NoBrush);
    // The glow: a wide faint stroke under the line rather than a blurred shadow, which would cost a
    // blur of the whole surface on every redraw.
    painter.setPen(QPen(QColor(52, 211, 153, 50), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(upper);
    painter.drawPath(lower);
    // The crisp line is drawn after the wide faint one so that it sits on top of its glow.
    painter.setPen(QPen(QColor(52, 211, 153, 230), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(upper);
    painter.drawPath(lower);
}

} // namespace veilcast::timeline
