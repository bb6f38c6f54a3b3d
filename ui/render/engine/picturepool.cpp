#include "ui/render/engine/picturepool.h"

namespace veilcast::render {

namespace {

// Rows padded to whole SIMD blocks, as FFmpeg's own pictures are.
constexpr int kAlign = 64;

int aligned(int bytes)
{
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

} // namespace

media::FramePtr PicturePool::copyOf(const AVFrame &picture)
{
    if (picture.format != AV_PIX_FMT_YUV420P || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    if (picture.width != m_width || picture.height != m_height) {
        // Buffers of the old size stay alive while frames hold them; the pools let go of them.
        m_width = picture.width;
        m_height = picture.height;
        const int chromaWidth = (m_width + 1) / 2;
        const int chromaHeight = (m_height + 1) / 2;
        m_linesize[0] = aligned(m_width);
        m_linesize[1] = m_linesize[2] = aligned(chromaWidth);
        const int rows[3] = {m_height, chromaHeight, chromaHeight};
        for (int plane = 0; plane < 3; ++plane) {
            // Padding past the last row for decoders' and encoders' block reads.
            const std::size_t size
                = static_cast<std::size_t>(m_linesize[plane]) * static_cast<std::size_t>(rows[plane])
                  + AV_INPUT_BUFFER_PADDING_SIZE;
            m_pools[plane].reset(av_buffer_pool_init(size, av_buffer_alloc));
            if (!m_pools[plane]) {
                m_width = m_height = 0;
                return nullptr;
            }
        }
    }
    media::FramePtr copy = media::makeFrame();
    if (!copy)
        return nullptr;
    copy->format = picture.format;
    copy->width = picture.width;
    copy->height = picture.height;
    for (int plane = 0; plane < 3; ++plane) {
        copy->buf[plane] = av_buffer_pool_get(m_pools[plane].get());
        if (!copy->buf[plane])
            return nullptr;
        copy->data[plane] = copy->buf[plane]->data;
        copy->linesize[plane] = m_linesize[plane];
    }
    if (av_frame_copy(copy.get(), &picture) < 0 || av_frame_copy_props(copy.get(), &picture) < 0)
        return nullptr;
    return copy;
}

} // namespace veilcast::render
