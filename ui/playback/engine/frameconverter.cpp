#include "ui/playback/engine/frameconverter.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace veilcast::media {

namespace {

bool isHighDefinition(const AVFrame &frame)
{
    return frame.height > 576 || frame.width > 1024;
}

// The matrices libswscale has coefficients for; any other value falls back to the size rule.
int swsMatrix(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return -1;
    }
}

// The "J" formats are the old way of saying full range, still produced by JPEG-style decoders.
bool isJpegFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ411P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isYuvFormat(int format)
{
    if (format == AV_PIX_FMT_XYZ12LE || format == AV_PIX_FMT_XYZ12BE)
        return false;
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && descriptor->nb_components >= 3;
}

ColourEncoding colourEncodingOf(const AVFrame &frame)
{
    ColourEncoding encoding;
    const int matrix = swsMatrix(frame.colorspace);
    encoding.matrix = matrix >= 0 ? matrix : isHighDefinition(frame) ? SWS_CS_ITU709 : SWS_CS_ITU601;
    encoding.fullRange = frame.color_range == AVCOL_RANGE_JPEG || isJpegFormat(frame.format);
    return encoding;
}

bool FrameConverter::prepareScaler(const ScalerKey &key, bool yuvSource)
{
    if (m_sws && key == m_key)
        return true;
    m_key = {};
    m_sws.reset(sws_getCachedContext(m_sws.release(), key.srcWidth, key.srcHeight,
                                     static_cast<AVPixelFormat>(key.srcFormat), key.dstWidth, key.dstHeight,
                                     AV_PIX_FMT_BGRA, key.flags, nullptr, nullptr, nullptr));
    if (!m_sws)
        return false;
    if (yuvSource) {
        // The picture's own matrix and range, to full-range RGB. Without this the scaler reads
        // every picture as limited-range BT.601, which shifts the colours of HD video.
        const int *coefficients = sws_getCoefficients(key.colour.matrix);
        sws_setColorspaceDetails(m_sws.get(), coefficients, key.colour.fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    m_key = key;
    return true;
}

VideoFramePtr FrameConverter::convert(const AVFrame *frame, double timeSeconds, int width, int height)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return nullptr;
    if (width <= 0 || height <= 0) {
        width = frame->width;
        height = frame->height;
    }
    return convertAs(frame, timeSeconds, width, height, colourEncodingOf(*frame));
}

VideoFramePtr FrameConverter::convertRegion(const AVFrame *frame, int x, int y, int width, int height)
{
    if (!frame || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > frame->width
        || y + height > frame->height)
        return nullptr;
    FramePtr view = makeFrame();
    if (!view || av_frame_ref(view.get(), frame) < 0)
        return nullptr;
    view->crop_left = static_cast<size_t>(x);
    view->crop_top = static_cast<size_t>(y);
    view->crop_right = static_cast<size_t>(frame->width - x - width);
    view->crop_bottom = static_cast<size_t>(frame->height - y - height);
    if (av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED) < 0 || view->width != width
        || view->height != height)
        return nullptr;
    // The part takes the whole picture's encoding: a size-based guess made on the part alone
    // could pick another matrix than the picture on screen has.
    return convertAs(view.get(), 0, width, height, colourEncodingOf(*frame));
}

VideoFramePtr FrameConverter::convertAs(const AVFrame *frame, double timeSeconds, int width, int height,
                                        const ColourEncoding &encoding)
{
    const bool yuv = isYuvFormat(frame->format);
    const int flags = (width == frame->width && height == frame->height) ? SWS_POINT : SWS_BILINEAR;
    const ScalerKey key{
        frame->width, frame->height, frame->format, width, height, flags, yuv ? encoding : ColourEncoding{}};
    if (!prepareScaler(key, yuv))
        return nullptr;
    auto out = m_pool.acquire(width, height, timeSeconds);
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
std::shared_ptr<VideoFrame> boxReduce(const VideoFrame &frame, int factor, FramePool &pool)
{
    auto out = pool.acquire(frame.width / factor, frame.height / factor, frame.timeSeconds);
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
    if (width == frame.width && height == frame.height) {
        auto copy = m_pool.acquire(width, height, frame.timeSeconds);
        for (int y = 0; y < height; ++y)
            std::memcpy(copy->pixels.data() + static_cast<size_t>(y) * copy->stride, frame.row(y),
                        static_cast<size_t>(width) * 4);
        return copy;
    }
    // Capped so that the 16-bit column sums cannot overflow.
    int factor = std::min({frame.width / width, frame.height / height, 16});
    if (factor >= 2) {
        auto reduced = boxReduce(frame, factor, m_pool);
        if (reduced->width == width && reduced->height == height)
            return reduced;
        return scale(*reduced, width, height);
    }
    const ScalerKey key{frame.width, frame.height, AV_PIX_FMT_BGRA, width, height, SWS_BILINEAR, {}};
    if (!prepareScaler(key, false))
        return nullptr;
    auto out = m_pool.acquire(width, height, frame.timeSeconds);
    const uint8_t *src[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {frame.stride, 0, 0, 0};
    uint8_t *dst[4] = {out->pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {out->stride, 0, 0, 0};
    if (sws_scale(m_sws.get(), src, srcStride, 0, frame.height, dst, dstStride) <= 0)
        return nullptr;
    return out;
}

} // namespace veilcast::media
