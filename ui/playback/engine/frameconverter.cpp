#include "ui/playback/engine/frameconverter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace veilcast::media {

namespace {

std::shared_ptr<VideoFrame> allocateFrame(int width, int height, double timeSeconds)
{
    auto out = std::make_shared<VideoFrame>();
    out->width = width;
    out->height = height;
    out->stride = width * 4;
    out->timeSeconds = timeSeconds;
    out->pixels.resize(static_cast<size_t>(out->stride) * height);
    return out;
}

} // namespace

VideoFramePtr FrameConverter::convert(const AVFrame *frame, double timeSeconds, int width, int height)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return nullptr;
    if (width <= 0 || height <= 0) {
        width = frame->width;
        height = frame->height;
    }
    int flags = (width == frame->width && height == frame->height) ? SWS_POINT : SWS_BILINEAR;
    m_sws.reset(sws_getCachedContext(m_sws.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), width, height,
                                     AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
    if (!m_sws)
        return nullptr;
    auto out = allocateFrame(width, height, timeSeconds);
    uint8_t *dst[4] = {out->pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {out->stride, 0, 0, 0};
    if (sws_scale(m_sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return nullptr;
    return out;
}

namespace {

// Averages factor x factor blocks: a large reduction done this way first keeps the filtered
// scaler's work (and its cost, which grows with the ratio) small. Plain loops the compiler
// vectorises.
std::shared_ptr<VideoFrame> boxReduce(const VideoFrame &frame, int factor)
{
    auto out = allocateFrame(frame.width / factor, frame.height / factor, frame.timeSeconds);
    const int area = factor * factor;
    const int used = out->width * factor * 4; // bytes of each source row that fall into a block
    std::vector<std::uint16_t> columns(static_cast<size_t>(used));
    for (int y = 0; y < out->height; ++y) {
        // Down the block's rows: element-wise sums over whole rows, which vectorise well.
        std::fill(columns.begin(), columns.end(), std::uint16_t{0});
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint8_t *in = frame.row(y * factor + dy);
            std::uint16_t *sum = columns.data();
            for (int i = 0; i < used; ++i)
                sum[i] = static_cast<std::uint16_t>(sum[i] + in[i]);
        }
        // Then across: `factor` neighbouring pixels per output pixel.
        std::uint8_t *row = out->pixels.data() + static_cast<size_t>(y) * out->stride;
        for (int x = 0; x < out->width; ++x) {
            const std::uint16_t *block = columns.data() + static_cast<size_t>(x) * factor * 4;
            std::uint32_t b = 0, g = 0, r = 0, a = 0;
            for (int dx = 0; dx < factor; ++dx) {
                b += block[dx * 4 + 0];
                g += block[dx * 4 + 1];
                r += block[dx * 4 + 2];
                a += block[dx * 4 + 3];
            }
            row[x * 4 + 0] = static_cast<std::uint8_t>((b + area / 2) / area);
            row[x * 4 + 1] = static_cast<std::uint8_t>((g + area / 2) / area);
            row[x * 4 + 2] = static_cast<std::uint8_t>((r + area / 2) / area);
            row[x * 4 + 3] = static_cast<std::uint8_t>((a + area / 2) / area);
        }
    }
    return out;
}

} // namespace

VideoFramePtr FrameConverter::scale(const VideoFrame &frame, int width, int height)
{
    if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0)
        return nullptr;
    if (width == frame.width && height == frame.height)
        return std::make_shared<VideoFrame>(frame);
    // Capped so that the 16-bit column sums cannot overflow.
    int factor = std::min({frame.width / width, frame.height / height, 16});
    if (factor >= 2) {
        auto reduced = boxReduce(frame, factor);
        if (reduced->width == width && reduced->height == height)
            return reduced;
        return scale(*reduced, width, height);
    }
    m_sws.reset(sws_getCachedContext(m_sws.release(), frame.width, frame.height, AV_PIX_FMT_BGRA, width,
                                     height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_sws)
        return nullptr;
    auto out = allocateFrame(width, height, frame.timeSeconds);
    const uint8_t *src[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {frame.stride, 0, 0, 0};
    uint8_t *dst[4] = {out->pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {out->stride, 0, 0, 0};
    if (sws_scale(m_sws.get(), src, srcStride, 0, frame.height, dst, dstStride) <= 0)
        return nullptr;
    return out;
}

} // namespace veilcast::media
