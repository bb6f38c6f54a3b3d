#pragma once

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/masks/pixelsurface.h"

namespace veilcast::render {

// Writes a rectangle of a drawn surface (BGRA, in the picture's own coordinates) back into a
// planar 4:2:0 picture in the picture's colour encoding: the way back of
// FrameConverter::convertRegion. Luma is written for the rectangle's pixels only; chroma, shared
// by 2 x 2 pixels, for every pair the rectangle touches. Keeps its scaler for the next rectangle
// of the same size.
class RegionWriter
{
public:
    // The scaler may read a little past the rectangle's last row: the surface's buffer must reach
    // 64 pixels beyond its end. False when the picture is not 8-bit 4:2:0, the scaler cannot be
    // made or the rectangle does not fit.
    bool write(const playback::PixelSurface &surface, const playback::PixelSpan &span, AVFrame &picture,
               const media::ColourEncoding &encoding);

private:
    struct Key
    {
        int width = 0, height = 0;
        media::ColourEncoding colour;
        bool operator==(const Key &) const = default;
    };
    media::SwsPtr m_sws;
    Key m_key;
    media::FramePtr m_scratch; // the scaler's output, copied into the picture to the byte
};

} // namespace veilcast::render
