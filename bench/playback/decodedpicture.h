#pragma once

#include "ui/playback/engine/ffmpeg.h"

#include <cstdint>

namespace veilcast::media::bench {

// A decoded-looking BT.709 4:2:0 picture of limited range: gradients, so conversions and filters
// do real work. Null when FFmpeg cannot allocate it.
inline FramePtr decodedPicture(int width, int height)
{
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane ? height / 2 : height;
        const int columns = plane ? width / 2 : width;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                frame->data[plane][y * frame->linesize[plane] + x]
                    = static_cast<std::uint8_t>(16 + (x + y * plane) % 220);
    }
    return frame;
}

} // namespace veilcast::media::bench
