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

// The encoding a decoded picture declares; when it declares none, BT.709 for high definition
// (wider than 1024 or taller than 576) and BT.601 below, as players assume.
ColourEncoding colourEncodingOf(const AVFrame &frame);
// Colour pictures stored as luma and chroma, the only ones a matrix applies to (not RGB, grey,
// palette or the XYZ of cinema masters).
bool isYuvFormat(int format);

// Turns decoded pictures into the BGRA frames the views draw. Keeps its scaler and its pool of
// frame buffers between calls, so one converter belongs to one thread; the frames it returns
// may go to any thread.
class FrameConverter
{
public:
    // `width`/`height` of 0 keep the decoded size.
    VideoFramePtr convert(const AVFrame *frame, double timeSeconds, int width = 0, int height = 0);

    // The rectangle (x, y, width, height) of a decoded picture at its own size, converted exactly as
    // convert() converts that part of the whole picture. x and y must fall on whole chroma samples
    // (even for 4:2:0). The result's time is 0.
    VideoFramePtr convertRegion(const AVFrame *frame, int x, int y, int width, int height);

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
    VideoFramePtr convertAs(const AVFrame *frame, double timeSeconds, int width, int height,
                            const ColourEncoding &encoding);
    // False when FFmpeg cannot convert between the two.
    bool prepareScaler(const ScalerKey &key, bool yuvSource);

    SwsPtr m_sws;
    ScalerKey m_key;
    FramePool m_pool;
};

} // namespace veilcast::media
