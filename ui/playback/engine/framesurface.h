#pragma once

#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/engine/videoframe.h"

#include <memory>

namespace veilcast::media {

// Where a requested frame is drawn: the preview card's picture, a thumbnail, an image to save.
class FrameSurface
{
public:
    virtual ~FrameSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Replaces the surface's content with the whole frame scaled onto the whole surface.
    virtual void drawFrame(const VideoFramePtr &frame) = 0;
};

// A BGRA picture of a fixed size, for the command line and for views that paint it themselves.
class ImageSurface : public FrameSurface
{
public:
    ImageSurface(int width, int height)
        : m_width(width)
        , m_height(height)
    {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void drawFrame(const VideoFramePtr &frame) override
    {
        // Frames are immutable: the same one drawn again needs no new scaling.
        if (!frame || (frame == m_source && m_image))
            return;
        m_source = frame;
        m_image = m_converter.scale(*frame, m_width, m_height);
    }

    VideoFramePtr image() const { return m_image; }

private:
    VideoFramePtr m_source;
    int m_width;
    int m_height;
    FrameConverter m_converter;
    VideoFramePtr m_image;
};

} // namespace veilcast::media
