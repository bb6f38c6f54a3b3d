#pragma once

#include "ui/playback/engine/framesurface.h"

#include <QImage>

namespace veilcast::playback {

// A surface a view paints itself: each frame drawn onto it is scaled to its fixed size with Qt,
// so the views need none of the media engine's own scaling code.
class PictureSurface : public media::FrameSurface
{
public:
    PictureSurface(int width, int height)
        : m_width(width)
        , m_height(height)
    {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void drawFrame(const media::VideoFramePtr &frame) override;

    // Null until a frame was drawn.
    const QImage &picture() const { return m_picture; }

private:
    int m_width;
    int m_height;
    media::VideoFramePtr m_source;
    QImage m_picture;
};

} // namespace veilcast::playback
