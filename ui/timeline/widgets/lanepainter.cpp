/*
 * Draws the timeline lanes with QPainter. Each row gets its background, then a video bar, a
 * waveform, a placeholder box or its blocks, according to its kind, all clipped below the ruler.
 * The ruler and the In/Out marks are painted last, on top. Block rows draw wide blocks in full and
 * merge narrow ones into runs of colour. They hold the selected block back and paint it last, so
 * it always lies on top. The playhead and snap line are separate calls, so the caller can repaint
 * just their strip.
 */
#include "ui/timeline/widgets/lanepainter.h"

#include "ui/playback/widgets/editicons.h"
#include "ui/timeline/core/timelinescale.h"
#include "ui/timeline/core/waveformlane.h"
#include "ui/timeline/widgets/lanegeometry.h"
#include "ui/timeline/widgets/waveformpainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

namespace {

const QColor kLaneBackground(12, 12, 16);
const QColor kLaneAlternate(16, 16, 21);
const QColor kLaneLine(34, 34, 40);
const QColor kTickColour(113, 113, 122);
const QColor kInColour(34, 197, 94);
const QColor kOutColour(239, 68, 68);
const QColor kPlayheadColour(239, 68, 68);

// The waveform is rendered into an image this tall and then stretched to the lane's height.
constexpr int kWaveformHeight = 36;
// Caps the waveform image width. Wider viewports get the image scaled up.
constexpr int kMaxWaveformWidth = 2560;
// Text needs room; narrower blocks are colour alone.
constexpr double kMinTextWidth = 36;
// Narrower blocks have no room for grips or diamonds either: they are drawn as plain runs of
// colour, neighbours of one colour merged into one run, so thousands of cues at zoom 1 cost a
// few hundred rectangles.
constexpr double kDetailWidth = 20;

double clampedX(const TimelineModel &model, double timeMs)
{
    const double d = model.effectiveDurationMs();
    // Clamping pins times outside the media to the content's edges. With d 10000, width 2000 and
    // scroll 500, a time of 12000 ms gives 2000 − 500 = 1500.
    return std::clamp(timeMs, 0.0, d) / d * model.contentWidth() - model.scrollLeft;
}

void paintRuler(QPainter &painter, const TimelineModel &model, int width)
{
    painter.fillRect(QRect(0, 0, width, kRulerHeight), QColor(9, 9, 11));
    painter.setPen(kLaneLine);
    painter.drawLine(0, kRulerHeight - 1, width, kRulerHeight - 1);
    const double d = model.effectiveDurationMs();
    const double w = model.contentWidth();
    QFont font = painter.font();
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(9);
    painter.setFont(font);
    for (const RulerTick &tick : computeRulerTicks(d, model.viewportWidth, model.zoom, model.scrollLeft)) {
        // Rounding plus 0.5 centres the 1 px tick on a pixel, so it stays sharp.
        const double x = std::round(tick.ms / d * w - model.scrollLeft) + 0.5;
        // The 60 px margin keeps a tick whose 80 px wide label still reaches into view.
        if (x < -60 || x > width + 60)
            continue;
        painter.setPen(kTickColour);
        painter.drawLine(QPointF(x, 0), QPointF(x, tick.isMajor ? 12 : 6));
        if (tick.isMajor) {
            painter.setPen(QColor(161, 161, 170));
            const QString label = QString::fromStdString(tick.label);
            painter.drawText(QRectF(x - 40, 12, 80, 14), Qt::AlignHCenter | Qt::AlignVCenter, label);
        }
    }

    const auto &points = model.inputs.points;
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // Only a proper range, with both points and out after in, gets the shaded band and joint tag.
    // It returns early, so the separate IN/OUT marks below appear only for a lone point or an
    // inverted pair.
    if (points.inMs && points.outMs && *points.outMs > *points.inMs) {
        const double left = clampedX(model, *points.inMs), right = clampedX(model, *points.outMs);
        // At least 1 px wide, so a range whose ends clamp to the same x still shows.
        const QRectF band(left, 0, std::max(1.0, right - left), kRulerHeight - 1);
        painter.fillRect(band, QColor(59, 130, 246, 46));
        painter.setPen(QColor(96, 165, 250));
        painter.drawLine(QPointF(left, 0), QPointF(left, kRulerHeight));
        painter.drawLine(QPointF(right, 0), QPointF(right, kRulerHeight));
        const QString text = QStringLiteral("[ %1 → %2 ]")
                                 .arg(QString::fromStdString(formatClock(*points.inMs)),
                                      QString::fromStdString(formatClock(*points.outMs)));
        // On its own dark tag, so the tick labels under it do not garble it.
        const QRectF tag = painter.fontMetrics().boundingRect(text).adjusted(-4, -1, 4, 1);
        // Centred on the band, sitting below the tick marks.
        const QRectF placed(band.center().x() - tag.width() / 2, 14, tag.width(), 12);
        painter.fillRect(placed, QColor(15, 23, 42));
        painter.drawText(placed, Qt::AlignCenter, text);
        return;
    }
    // Draws a line at the point and a tag 3 px to its right. The tag is padded 6 px and backed
    // with the ruler colour, so tick labels do not show through.
    auto mark = [&](double timeMs, const QColor &colour, const QString &tag) {
        const double x = clampedX(model, timeMs);
        painter.setPen(colour);
        painter.drawLine(QPointF(x, 0), QPointF(x, kRulerHeight));
        const QRectF placed(x + 3, 14, painter.fontMetrics().horizontalAdvance(tag) + 6, 12);
        painter.fillRect(placed, QColor(9, 9, 11));
        painter.drawText(placed, Qt::AlignCenter, tag);
    };
    if (points.inMs)
        mark(*points.inMs, kInColour,
             QStringLiteral("IN ") + QString::fromStdString(formatClock(*points.inMs)));
    if (points.outMs)
        mark(*points.outMs, kOutColour,
             QStringLiteral("OUT ") + QString::fromStdString(formatClock(*points.outMs)));
}

void paintVideoBar(QPainter &painter, const TimelineModel &model, const QRectF &lane)
{
    // The bar spans the whole content width starting at −scrollLeft, so it scrolls with the
    // blocks.
    const QRectF bar(-model.scrollLeft, lane.top() + kBlockInset, model.contentWidth(),
                     lane.height() - 2 * kBlockInset);
    painter.setPen(QColor(63, 63, 70));
    painter.setBrush(QColor(39, 39, 42));
    painter.drawRoundedRect(bar, 4, 4);
    // The part of the bar inside the lane, inset 8 px each side.
    const QRectF visible = bar.intersected(lane).adjusted(8, 0, -8, 0);
    painter.setPen(QColor(212, 212, 216));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    const QString title
        = model.inputs.videoTitle.isEmpty() ? QStringLiteral("Master Video Track") : model.inputs.videoTitle;
    const QString length
        = QString::number(model.effectiveDurationMs() / 1000.0, 'f', 1) + QStringLiteral("s");
    // The text stays within both the visible part and the bar's own inset. So when the view is
    // scrolled into the middle of the bar, the title still shows at the left.
    const QRectF textArea(std::max(visible.left(), bar.left() + 8), visible.top(),
                          std::min(visible.right(), bar.right() - 8)
                              - std::max(visible.left(), bar.left() + 8),
                          visible.height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, int(textArea.width()) - 60));
    painter.setPen(QColor(161, 161, 170));
    // Placed against the bar's right end, not the view's, so the label scrolls away with that end.
    painter.drawText(QRectF(bar.right() - 80, visible.top(), 72, visible.height()),
                     Qt::AlignRight | Qt::AlignVCenter, length);
    // The shot cuts, as thin marks across the bar.
    const QColor cutColour(250, 204, 21, 200);
    for (double cutMs : model.inputs.shotCutsMs) {
        const double x = clampedX(model, cutMs);
        // Only cuts inside the lane are drawn, as 1.5 px marks inset 2 px top and bottom.
        if (x >= lane.left() && x <= lane.right())
            painter.fillRect(QRectF(x - 0.75, bar.top() + 2, 1.5, bar.height() - 4), cutColour);
    }
}

void paintWaveform(QPainter &painter, const TimelineModel &model, const QRectF &lane)
{
    const TimelineWaveform &waveform = model.waveform;
    // Nothing is drawn when there is neither a live waveform nor placeholder levels.
    if (!waveform.live && waveform.placeholder.empty())
        return;
    const int surfaceWidth = std::min(kMaxWaveformWidth, model.viewportWidth);
    if (surfaceWidth <= 0)
        return;
    // The levels cover only the visible stretch, so the image needs no offset.
    const VisibleRange range = visibleRange(model.scrollLeft, model.contentWidth(), model.viewportWidth);
    const std::vector<double> levels
        = waveformLaneLevels(waveform.live.get(), waveform.placeholder, model.inputs.durationMs, range.start,
                             range.end, waveformPointCount(surfaceWidth));
    QImage surface(surfaceWidth, kWaveformHeight, QImage::Format_ARGB32_Premultiplied);
    // The levels are already one per point of the visible part.
    drawWaveform(surface, levels, 0, 1);
    painter.save();
    painter.setOpacity(0.45);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The image is stretched over the full viewport width and lane height. The smooth hint softens
    // the stretch when the viewport is wider than the capped image.
    painter.drawImage(QRectF(0, lane.top(), model.viewportWidth, lane.height()), surface);
    painter.restore();
}

void paintBlock(QPainter &painter, const TimelineModel &model, const LaneIcons &icons, const TimelineRow &row,
                BlockRef block, const QRectF &visible)
{
    const LaneItem &item = itemOf(model, block);
    const QRectF rect = blockRect(model, row, item);
    // Blocks up to one handle width off screen are still drawn, because their grips and delete
    // button can reach into view.
    if (rect.right() < visible.left() - kHandleWidth || rect.left() > visible.right() + kHandleWidth)
        return;
    const bool selected = isSelected(model, block);
    const bool locked = model.isLocked(row.key);
    QColor fill = item.colour;
    fill.setAlpha(selected ? 230 : 170);
    painter.setPen(selected ? QPen(Qt::white, 2) : QPen(item.colour.lighter(130), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    // Only paintRowBlocks calls this. It passes blocks at least 20 px wide, and the selected block
    // at any width. So this check and the 12 px grip check below matter mainly for a narrow
    // selected block.
    if (rect.width() >= kMinTextWidth) {
        // Text goes in the visible part of the block, inset 6 px, so the label stays readable when
        // the block's start is scrolled off.
        const QRectF text = rect.intersected(visible.adjusted(0, 0, 0, 0)).adjusted(6, 0, -6, 0);
        QRectF iconRect(text.left(), rect.center().y() - 6, 12, 12);
        // A lock outranks everything. Subtitles then get their own icon; cues get one by type.
        const QIcon &icon = locked ? icons.lock : block.subtitle ? icons.subtitle : icons.forType(item.type);
        icon.paint(&painter, iconRect.toRect());
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(false);
        font.setItalic(block.subtitle);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // 16 px clears the 12 px icon with a 4 px gap.
        const QRectF label = text.adjusted(16, 0, 0, 0);
        if (label.width() > 8)
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(item.text, Qt::ElideRight, int(label.width())));
    }

    // Diamonds need a block wide enough to tell them apart.
    if (rect.width() >= kDetailWidth) {
        for (double keyframe : item.keyframeMs) {
            const QPointF centre = keyframeCentre(rect, item, keyframe);
            QPolygonF diamond({centre + QPointF(0, -4), centre + QPointF(4, 0), centre + QPointF(0, 4),
                               centre + QPointF(-4, 0)});
            painter.setPen(QPen(QColor(24, 24, 27), 1));
            painter.setBrush(QColor(250, 204, 21));
            painter.drawPolygon(diamond);
        }
    }

    // Two 3 × 14 px grips, one just inside each end, brighter when the block is selected.
    if (isEditable(model, row) && rect.width() >= 12) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, selected ? 150 : 70));
        for (double x : {rect.left() + 2, rect.right() - 5})
            painter.drawRoundedRect(QRectF(x, rect.center().y() - 7, 3, 14), 1.5, 1.5);
    }
    if (auto button = deleteButtonRect(model, row, block)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 38, 38));
        painter.drawRoundedRect(*button, 3, 3);
        icons.close.paint(&painter, button->adjusted(2, 2, -2, -2).toRect());
    }
}

// A run of narrow blocks of one colour, from pixel `left` to `right`.
struct Run
{
    // Whole-pixel edges; the run covers `left` to `right`.
    int left = 0;
    int right = 0;
    QColor colour;
};

void paintRowBlocks(QPainter &painter, const TimelineModel &model, const LaneIcons &icons,
                    const TimelineRow &row, const QRectF &lane)
{
    // `row` must be an element of model.rows, since its index comes from pointer distance.
    const auto r = static_cast<std::size_t>(&row - model.rows.data());
    const double top = lane.top() + kBlockInset, height = lane.height() - 2 * kBlockInset;
    std::optional<Run> run;
    // Paints the pending run as a flat rectangle, with no outline, at the same alpha as unselected
    // blocks, then clears it.
    auto flush = [&] {
        if (!run)
            return;
        QColor fill = run->colour;
        fill.setAlpha(170);
        painter.fillRect(QRectF(run->left, top, run->right - run->left, height), fill);
        run.reset();
    };
    std::optional<BlockRef> selected;
    // Runs are drawn without antialiasing, so they stay crisp whole-pixel rectangles.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (BlockRef block : model.rowBlocks[r]) {
        if (isSelected(model, block)) {
            selected = block;
            continue;
        }
        const LaneItem &item = itemOf(model, block);
        const QRectF rect = blockRect(model, row, item);
        if (rect.left() > lane.right() + kHandleWidth)
            break; // sorted by start: the rest lie further right
        if (rect.right() < lane.left() - kHandleWidth)
            continue;
        if (rect.width() >= kDetailWidth) {
            // Flushing first keeps left-to-right paint order when a wide block breaks a run.
            flush();
            painter.setRenderHint(QPainter::Antialiasing, true);
            paintBlock(painter, model, icons, row, block, lane);
            painter.setRenderHint(QPainter::Antialiasing, false);
            continue;
        }
        // Floor and ceil widen the block to whole pixels, so touching blocks merge.
        const int left = static_cast<int>(std::floor(rect.left())),
                  right = static_cast<int>(std::ceil(rect.right()));
        // Merges when the colour matches and the gap is at most 1 px. Run 100..108 takes a block
        // at 109..117 and becomes 100..117; a block starting at 111 opens a new run. max() keeps
        // the run's end when a later block ends earlier.
        if (run && run->colour == item.colour && left <= run->right + 1) {
            run->right = std::max(run->right, right);
            continue;
        }
        flush();
        run = Run{left, right, item.colour};
    }
    flush();
    // Antialiasing goes back on for the selected block, which is painted last at any width.
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (selected)
        paintBlock(painter, model, icons, row, *selected, lane);
}

void paintPlaceholder(QPainter &painter, const QRectF &lane)
{
    const QRectF box = lane.adjusted(8, 5, -8, -5);
    QPen pen(QColor(82, 82, 91), 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(QColor(161, 161, 170));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(
        box, Qt::AlignCenter,
        QStringLiteral("No shape layers yet. Click to add a blur layer or switch to Simple mode."));
}

} // namespace

// The icons are built once, in white, and reused on every repaint.
LaneIcons::LaneIcons()
    : lock(playback::icons::lock(Qt::white, true))
    , video(playback::icons::cueType("video", Qt::white))
    , audio(playback::icons::cueType("audio", Qt::white))
    , skip(playback::icons::cueType("skip", Qt::white))
    , other(playback::icons::cueType("", Qt::white))
    , subtitle(playback::icons::cueType("subtitle", Qt::white))
    , close(playback::icons::close(Qt::white))
{}

const QIcon &LaneIcons::forType(const std::string &type) const
{
    if (type == "video")
        return video;
    if (type == "audio")
        return audio;
    // Any type besides video, audio and skip, the empty string included, gets the generic icon.
    return type == "skip" ? skip : other;
}

void paintLanes(QPainter &painter, const TimelineModel &model, const LaneIcons &icons, int width, int height)
{
    painter.fillRect(QRect(0, 0, width, height), kLaneBackground);
    // Rows scrolled up under the ruler are clipped; the ruler is then painted over this area.
    const QRectF visible(0, kRulerHeight, width, height - kRulerHeight);
    painter.save();
    painter.setClipRect(visible);
    for (std::size_t i = 0; i < model.rows.size(); ++i) {
        const TimelineRow &row = model.rows[i];
        const QRectF lane(0, rowY(model, row), width, row.height);
        // Rows wholly above the ruler or below the surface are skipped.
        if (lane.bottom() < kRulerHeight || lane.top() > height)
            continue;
        // Alternate rows are shaded by their index.
        painter.fillRect(lane, i % 2 ? kLaneAlternate : kLaneBackground);
        painter.setPen(kLaneLine);
        // The half-pixel shift lands the 1 px separator on the row's last pixel line.
        painter.drawLine(lane.bottomLeft() - QPointF(0, 0.5), lane.bottomRight() - QPointF(0, 0.5));
        painter.setRenderHint(QPainter::Antialiasing, true);
        switch (row.kind) {
        case RowKind::Video:
            paintVideoBar(painter, model, lane);
            break;
        case RowKind::Audio:
            paintWaveform(painter, model, lane);
            break;
        case RowKind::ProPlaceholder:
            paintPlaceholder(painter, lane);
            break;
        // Every other row kind is a row of blocks.
        default:
            paintRowBlocks(painter, model, icons, row, lane);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.restore();
    paintRuler(painter, model, width);
}

QRect playheadRect(const TimelineModel &model, int height)
{
    const double x = clampedX(model, model.inputs.currentTimeMs);
    // 15 px, from floor(x) − 7, covers the 10 px head at x ± 5 and the 2 px line, with margin for
    // antialiasing. For x = 100.4 the strip is 93..107.
    return QRect(static_cast<int>(std::floor(x)) - 7, 0, 15, height);
}

void paintPlayhead(QPainter &painter, const TimelineModel &model, int height)
{
    const double x = clampedX(model, model.inputs.currentTimeMs);
    painter.fillRect(QRectF(x - 1, 0, 2, height), kPlayheadColour);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlayheadColour);
    painter.drawPolygon(QPolygonF({QPointF(x - 5, 0), QPointF(x + 5, 0), QPointF(x, 7)}));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintSnapLine(QPainter &painter, const TimelineModel &model, double snapLineMs, int height)
{
    const double x = clampedX(model, snapLineMs);
    const QColor colour(250, 204, 21);
    painter.fillRect(QRectF(x - 0.75, 0, 1.5, height), colour);
    QFont font = painter.font();
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    // The SNAP tag sits to the right of the line, just below the top.
    const QRectF tag(x + 3, 2, 28, 11);
    painter.fillRect(tag, colour);
    painter.setPen(Qt::black);
    painter.drawText(tag, Qt::AlignCenter, QStringLiteral("SNAP"));
}

} // namespace veilcast::timeline
