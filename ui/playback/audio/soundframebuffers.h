#pragma once

#include "ui/playback/engine/ffmpeg.h"

#include <memory>

namespace veilcast::media {

// Gives a sound decoder one pooled buffer per decoded frame holding all its channels, where
// FFmpeg's own allocator hands out a pooled buffer per channel: each buffer handed out costs two
// small aligned allocations and a lock, per frame, which shows when hours of sound are decoded
// for a waveform. Frames come out the same; only where their channels lie changes.
class SoundFrameBuffers
{
public:
    SoundFrameBuffers() = default;
    SoundFrameBuffers(const SoundFrameBuffers &) = delete;
    SoundFrameBuffers &operator=(const SoundFrameBuffers &) = delete;

    // From now on `codec` (an opened sound decoder, used on one thread at a time) takes its
    // frames' buffers from here. This object must outlive the codec's decoding; frames still held
    // elsewhere keep their buffers.
    void attach(AVCodecContext &codec);

private:
    static int getBuffer(AVCodecContext *codec, AVFrame *frame, int flags);

    struct PoolDeleter
    {
        void operator()(AVBufferPool *pool) const { av_buffer_pool_uninit(&pool); }
    };
    std::unique_ptr<AVBufferPool, PoolDeleter> m_pool;
    int m_size = 0; // bytes of each buffer of m_pool
};

} // namespace veilcast::media
