#include "ui/playback/engine/frameconverter.h"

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
                                     static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGRA,
                                     flags, nullptr, nullptr, nullptr));
    if (!m_sws)
        return nullptr;
    auto out = allocateFrame(width, height, timeSeconds);
    uint8_t *dst[4] = {out->pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {out->stride, 0, 0, 0};
    if (sws_scale(m_sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return nullptr;
    return out;
}

VideoFramePtr FrameConverter::scale(const VideoFrame &frame, int width, int height)
{
    if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0)
        return nullptr;
    if (width == frame.width && height == frame.height)
        return std::make_shared<VideoFrame>(frame);
    m_sws.reset(sws_getCachedContext(m_sws.release(), frame.width, frame.height, AV_PIX_FMT_BGRA, width, height,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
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
