/*
 * Wraps the render's pixel surface in a QImage over the same pixel memory, turning the stride from
 * pixels into bytes (4 per pixel). It then lets the viewport's caption painter draw straight into
 * those pixels.
 */
#include "ui/render/widgets/surfacecaption.h"

#include "ui/playback/widgets/maskpainter.h"

#include <QImage>
#include <QPainter>

namespace veilcast::render {

void paintSurfaceCaption(const playback::PixelSurface &surface, const playback::PixelRect &rect,
                         const std::string &text)
{
    QImage image(reinterpret_cast<uchar *>(surface.pixels), surface.width, surface.height,
                 static_cast<qsizetype>(surface.stride) * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    playback::paintBlackoutCaption(painter, rect, text);
}

} // namespace veilcast::render
