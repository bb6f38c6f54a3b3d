#pragma once

#include "ui/playback/engine/ffmpeg.h"

extern "C" {
#include <libavutil/buffer.h>
}

#include <memory>

namespace veilcast::render {

// Writable copies of decoded pictures, in buffers that are used again once the encoder lets go
// of them: a picture the masks are drawn on may still be a reference of the decoder, and a fresh
// allocation for every picture of a film would cost the kernel a page fault per 4 kB each time.
// One thread at a time; the buffers may be released on any thread.
class PicturePool
{
public:
    // A copy of an 8-bit planar 4:2:0 picture, with its properties; null when out of memory.
    media::FramePtr copyOf(const AVFrame &picture);

private:
    struct PoolDeleter
    {
        void operator()(AVBufferPool *pool) const { av_buffer_pool_uninit(&pool); }
    };
    using PoolPtr = std::unique_ptr<AVBufferPool, PoolDeleter>;

    int m_width = 0;
    int m_height = 0;
    int m_linesize[3] = {};
    PoolPtr m_pools[3];
};

} // namespace veilcast::render
