/*
 * Turns a censor plan into visible masks on a display-sized overlay. paint plans the masks for a
 * media time and lets MaskRenderer write pixels straight into the overlay's bits. Blackout
 * captions are painted through a callback, and studio mode adds an outline and label for each
 * mask. renderCensoredFrame builds a still the same way: the frame scaled to a width, the overlay
 * drawn over it, and the result flattened to RGB32.
 */
#include "ui/playback/widgets/maskpainter.h"

#include "ui/model/keyframes.h"
#include "ui/model/text.h"
#include "ui/playback/masks/maskplan.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veilcast::playback {

namespace {

// Outline and tag colours: one pair for the selected cue, the other for every other cue.
const QColor kSelectedOutline(0x38, 0xbd, 0xf8);
const QColor kOtherOutline(0xf5, 0x9e, 0x0b);
const QColor kSelectedTag(0x02, 0x84, 0xc7);
const QColor kOtherTag(0xd9, 0x77, 0x06);

QRectF toQt(const PixelRect &rect)
{
    return QRectF(rect.x, rect.y, rect.w, rect.h);
}

} // namespace

QImage frameImage(const media::VideoFrame &frame)
{
    // Takes the frame's stride as bytes per line; the image reads the frame's buffer directly.
    return QImage(frame.pixels.data(), frame.width, frame.height, frame.stride, QImage::Format_RGB32);
}

void paintBlackoutCaption(QPainter &painter, const PixelRect &rect, const std::string &text)
{
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    font.setBold(true);
    painter.save();
    painter.setFont(font);
    // White at alpha 102 of 255, about 40%.
    painter.setPen(QColor(255, 255, 255, 102));
    painter.drawText(toQt(rect), Qt::AlignCenter, QString::fromStdString(text));
    painter.restore();
}

void renderStudioHandles(QPainter &painter, const model::MaskBox &box, double width, double height,
                         const model::PlannedCue &cue, bool selected)
{
    // The box is in fractions of the picture: x 0.25 on an 800 px overlay starts at 200.
    const QRectF rect(box.x * width, box.y * height, box.w * width, box.h * height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    QPen outline(selected ? kSelectedOutline : kOtherOutline, selected ? 2.5 : 1.5);
    if (!selected)
        outline.setDashPattern({4 / 1.5, 4 / 1.5}); // Qt counts dashes in pen widths
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);

    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    painter.setFont(font);
    const QString label = QString::fromStdString(text::unicodeUpper(cue.actionName) + ": " + cue.category);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(label);
    // The tag sits 20 px above the box, kept at least 4 px from the top and left edges: a box at y
    // 10 gets its tag at y 4, over the box.
    const QRectF tag(std::max(rect.x(), 4.0), std::max(rect.y() - 20, 4.0), textWidth + 10, 18);
    painter.fillRect(tag, selected ? kSelectedTag : kOtherTag);
    painter.setPen(Qt::white);
    painter.drawText(tag.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);

    if (selected) {
        // The centre cross is drawn only on boxes larger than 40 px each way.
        if (rect.width() > 40 && rect.height() > 40) {
            painter.setPen(QPen(QColor(255, 255, 255, 115), 1.5));
            const QPointF centre = rect.center();
            painter.drawLine(centre - QPointF(8, 0), centre + QPointF(8, 0));
            painter.drawLine(centre - QPointF(0, 8), centre + QPointF(0, 8));
        }
        painter.setPen(QPen(kSelectedTag, 2));
        painter.setBrush(Qt::white);
        for (const auto &handle : model::getResizeHandles(box, width, height))
            painter.drawRect(QRectF(handle.x - 4, handle.y - 4, 8, 8));
    }
    painter.restore();
}

void MaskPainter::paint(QImage &overlay, const media::VideoFrame *frame, const model::CensorPlan &plan,
                        const std::optional<std::string> &selectedCueId, bool studioMode,
                        std::optional<model::MediaUs> at)
{
    // Leaves the overlay untouched when there is no overlay or no usable frame.
    if (overlay.isNull() || !frame || frame->width <= 0 || frame->height <= 0)
        return;
    // The stride is counted in 32-bit pixels, so bytesPerLine is divided by 4.
    const PixelSurface surface{reinterpret_cast<std::uint32_t *>(overlay.bits()), overlay.width(),
                               overlay.height(), static_cast<int>(overlay.bytesPerLine() / 4)};
    const auto masks = planMasks(plan, at.value_or(frameMediaTime(*frame)), overlay.width(), overlay.height(),
                                 frame->width);
    // The caption callback opens its own painter per call. The studio painter below is only opened
    // after render returns.
    m_renderer.render(surface, frame, masks, [&overlay](const PixelRect &rect, const std::string &text) {
        QPainter painter(&overlay);
        paintBlackoutCaption(painter, rect, text);
    });
    if (!studioMode || masks.empty())
        return;
    QPainter painter(&overlay);
    for (const PlannedMask &mask : masks) {
        // mask.cueIndex indexes plan.cues().
        const model::PlannedCue &cue = plan.cues()[mask.cueIndex];
        renderStudioHandles(painter, mask.box, overlay.width(), overlay.height(), cue,
                            selectedCueId && cue.id == *selectedCueId);
    }
}

QImage renderCensoredFrame(const media::VideoFrame &frame, const model::CensorPlan &plan, int width)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    // The height keeps the frame's aspect and is at least 1: 1920×1080 at width 640 gives 360.
    const int outWidth = width > 0 ? width : frame.width;
    const int outHeight = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(outWidth) * frame.height / frame.width)));
    QImage picture(outWidth, outHeight, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, outWidth, outHeight), frameImage(frame));
    }
    // A separate transparent overlay goes through paint exactly as in the viewport, at the frame's
    // own time and without studio outlines, then is drawn over the scaled frame.
    QImage overlay(outWidth, outHeight, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    MaskPainter painter;
    painter.paint(overlay, &frame, plan);
    QPainter composite(&picture);
    composite.drawImage(0, 0, overlay);
    // The painter is ended before conversion so the picture is no longer being painted.
    composite.end();
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace veilcast::playback
