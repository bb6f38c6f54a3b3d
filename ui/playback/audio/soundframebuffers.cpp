#include "ui/playback/audio/soundframebuffers.h"

namespace veilcast::media {

void SoundFrameBuffers::attach(AVCodecContext &codec)
{
    codec.opaque = this;
    codec.get_buffer2 = getBuffer;
}

int SoundFrameBuffers::getBuffer(AVCodecContext *codec, AVFrame *frame, int flags)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const int planes = av_sample_fmt_is_planar(format) ? channels : 1;
    // A decoder that cannot take outside buffers, and frames with more channels than data
    // pointers (they need a table of their own), are served the usual way.
    if (!(codec->codec->capabilities & AV_CODEC_CAP_DR1) || codec->codec_type != AVMEDIA_TYPE_AUDIO
        || planes < 1 || planes > AV_NUM_DATA_POINTERS)
        return avcodec_default_get_buffer2(codec, frame, flags);
    int linesize = 0; // bytes of one channel's plane, aligned as FFmpeg aligns them
    if (const int code = av_samples_get_buffer_size(&linesize, channels, frame->nb_samples, format, 0);
        code < 0)
        return code;
    auto &self = *static_cast<SoundFrameBuffers *>(codec->opaque);
    const int size = linesize * planes;
    if (!self.m_pool || self.m_size < size) {
        // A pool still lends its buffers to frames held elsewhere; they are freed when returned.
        self.m_pool.reset(av_buffer_pool_init(static_cast<std::size_t>(size), nullptr));
        self.m_size = self.m_pool ? size : 0;
        if (!self.m_pool)
            return AVERROR(ENOMEM);
    }
    frame->buf[0] = av_buffer_pool_get(self.m_pool.get());
    if (!frame->buf[0])
        return AVERROR(ENOMEM);
    for (int plane = 0; plane < planes; ++plane)
        frame->data[plane] = frame->buf[0]->data + static_cast<std::ptrdiff_t>(plane) * linesize;
    frame->linesize[0] = linesize;
    frame->extended_data = frame->data;
    return 0;
}

} // namespace veilcast::media
