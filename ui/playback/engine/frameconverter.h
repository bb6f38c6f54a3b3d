#pragma once

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/framepool.h"
#include "ui/playback/engine/videoframe.h"

namespace veilcast::media {

// How a picture's YUV values map to colours: the matrix (SWS_CS_ITU709, SWS_CS_ITU601, ...) and
// whether the values span the full 0-255 range rather than the limited 16-235 of video.
struct ColourEncoding
{
    int matrix = SWS_CS_ITU601;
    bool fullRange = false;
    bool operator==(const ColourEncoding &) const = default;
};

// Turns decoded pictures into the BGRA frames the views draw. Keeps its scaler and its pool of
// frame buffers between calls, so one converter belongs to one thread; the frames it returns
// may go to any thread.
class FrameConverter
{
public:
    // `width`/`height` of 0 keep the decoded size.
    VideoFramePtr convert(const AVFrame *frame, double timeSeconds, int width = 0, int height = 0);

    // Scales an already converted frame (BGRA to BGRA), for thumbnails and fixed-size surfaces.
    VideoFramePtr scale(const VideoFrame &frame, int width, int height);

private:
    // Everything the scaler was made for: a different picture needs a new one.
    struct ScalerKey
    {
        int srcWidth = 0, srcHeight = 0, srcFormat = AV_PIX_FMT_NONE;
        int dstWidth = 0, dstHeight = 0, flags = 0;
        ColourEncoding colour;
        bool operator==(const ScalerKey &) const = default;
    };
    // False when FFmpeg cannot convert between the two.
    bool prepareScaler(const ScalerKey &key, bool yuvSource);

    SwsPtr m_sws;
    ScalerKey m_key;
    FramePool m_pool;
};

} // namespace veilcast::media
