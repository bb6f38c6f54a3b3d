#include "ui/playback/widgets/picturesurface.h"

#include "ui/playback/widgets/maskpainter.h"

namespace veilcast::playback {

void PictureSurface::drawFrame(const media::VideoFramePtr &frame)
{
    // Frames are immutable: the same one drawn again needs no new scaling.
    if (!frame || m_width <= 0 || m_height <= 0 || (frame == m_source && !m_picture.isNull()))
        return;
    m_source = frame;
    const QImage whole = frameImage(*frame);
    // Of the same size, scaled() shares the frame's pixels; the surface keeps its own.
    m_picture = whole.size() == QSize(m_width, m_height)
                    ? whole.copy()
                    : whole.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace veilcast::playback
