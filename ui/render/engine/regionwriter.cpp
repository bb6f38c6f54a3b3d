/*
 * Converts a BGRA rectangle of a surface to YUV 4:2:0 and copies it into a picture. The rectangle
 * is first widened to even bounds, so that chroma covers whole 2 x 2 blocks. A cached scaler,
 * rebuilt only when size or encoding changes, draws into a scratch frame that is reused while the
 * size holds. Luma is then copied back over the exact rectangle only, and chroma over the widened
 * one.
 */
#include "ui/render/engine/regionwriter.h"

#include <algorithm>
#include <cstring>

namespace veilcast::render {

bool RegionWriter::write(const playback::PixelSurface &surface, const playback::PixelSpan &span,
                         AVFrame &picture, const media::ColourEncoding &encoding)
{
    if (picture.format != AV_PIX_FMT_YUV420P || span.empty() || span.x0 < 0 || span.y0 < 0
        || span.x1 > std::min(surface.width, picture.width)
        || span.y1 > std::min(surface.height, picture.height))
        return false;
    // The rectangle widened to whole chroma samples.
    const int x0 = span.x0 & ~1;
    const int y0 = span.y0 & ~1;
    // Example: a span from x 3 to 8 becomes 2 to 8, a width of 6; an odd picture width of 101 with
    // x1 at 101 rounds to 102 and is clamped back to 101.
    const int x1 = std::min(picture.width, (span.x1 + 1) & ~1);
    const int y1 = std::min(picture.height, (span.y1 + 1) & ~1);
    const int width = x1 - x0;
    const int height = y1 - y0;

    // The size and the colour encoding together decide whether the cached scaler still fits; a
    // change in either rebuilds it.
    const Key key{width, height, encoding};
    if (!m_sws || !(key == m_key)) {
        // Cleared first so that a failed rebuild never leaves a stale key matching the next call.
        m_key = {};
        // Chroma is taken from every pixel before it is halved, so mask edges keep their colour.
        m_sws.reset(sws_getCachedContext(m_sws.release(), width, height, AV_PIX_FMT_BGRA, width, height,
                                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!m_sws)
            return false;
        // The source side uses the default coefficients at full range, the destination the
        // picture's own matrix and range; brightness 0 and contrast and saturation of 1 << 16 (1.0
        // in 16.16 fixed point) leave the colours unchanged.
        sws_setColorspaceDetails(m_sws.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(encoding.matrix), encoding.fullRange ? 1 : 0, 0, 1 << 16,
                                 1 << 16);
        m_key = key;
    }
    // The scaler writes whole blocks of pixels, so it draws into a frame of its own.
    if (!m_scratch || m_scratch->width != width || m_scratch->height != height) {
        m_scratch = media::makeFrame();
        if (!m_scratch)
            return false;
        m_scratch->format = AV_PIX_FMT_YUV420P;
        m_scratch->width = width;
        m_scratch->height = height;
        if (av_frame_get_buffer(m_scratch.get(), 0) < 0) {
            m_scratch.reset();
            return false;
        }
    }
    const uint8_t *src[4]
        = {reinterpret_cast<const uint8_t *>(surface.row(y0) + x0), nullptr, nullptr, nullptr};
    // The surface stride counts 4-byte pixels, so the scaler gets it in bytes.
    const int srcStride[4] = {surface.stride * 4, 0, 0, 0};
    if (sws_scale(m_sws.get(), src, srcStride, 0, height, m_scratch->data, m_scratch->linesize) <= 0)
        return false;

    auto copy = [&](int plane, int left, int top, int right, int bottom, int fromX, int fromY) {
        for (int y = top; y < bottom; ++y)
            std::memcpy(picture.data[plane] + static_cast<std::ptrdiff_t>(y) * picture.linesize[plane] + left,
                        m_scratch->data[plane]
                            + static_cast<std::ptrdiff_t>(y - fromY) * m_scratch->linesize[plane]
                            + (left - fromX),
                        static_cast<std::size_t>(right - left));
    };
    // Luma covers only the requested span; the offset by x0 and y0 finds the same pixels in the
    // scratch frame, which starts at the widened corner.
    copy(0, span.x0, span.y0, span.x1, span.y1, x0, y0);
    for (int plane : {1, 2})
        copy(plane, x0 / 2, y0 / 2, (x1 + 1) / 2, (y1 + 1) / 2, x0 / 2, y0 / 2);
    return true;
}

} // namespace veilcast::render
