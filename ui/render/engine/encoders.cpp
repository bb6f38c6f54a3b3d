/*
 * Opens the render's video and audio encoders with the settings the output needs, and pushes
 * frames through an encoder into a packet sink. Both openers share finding the encoder by name and
 * opening it, so a missing encoder or a failed start comes back as a message naming it. encodeInto
 * is meant to be called once per frame and then once with null to drain what the encoder still
 * holds.
 */
#include "ui/render/engine/encoders.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <string>
#include <thread>

namespace veilcast::render {

namespace {

Result<media::CodecContextPtr> allocate(const char *name)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return fail(std::string("This FFmpeg build has no ") + name + " encoder.");
    media::CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return fail("out of memory");
    return context;
}

Status open(AVCodecContext *context, const char *name)
{
    const int code = avcodec_open2(context, context->codec, nullptr);
    if (code < 0)
        return fail(std::string("Could not start the ") + name + " encoder: " + media::ffmpegError(code));
    return ok();
}

// The encoder's own format closest to what the sound stage hands over (float, interleaved).
AVSampleFormat sampleFormatFor(const AVCodec *codec)
{
    const AVSampleFormat *formats = codec->sample_fmts;
    // A codec that lists no sample formats gets planar float.
    if (!formats)
        return AV_SAMPLE_FMT_FLTP;
    // Preference order decides: interleaved float first, then planar float, then 16-bit; the first
    // of these the codec lists wins, and if none matches, the codec's first listed format is used.
    for (AVSampleFormat wanted : {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_S16}) {
        for (const AVSampleFormat *f = formats; *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (*f == wanted)
                return wanted;
        }
    }
    return formats[0];
}

} // namespace

Result<media::CodecContextPtr> openVideoEncoder(VideoCodec codec, const RenderQuality &quality,
                                                const PictureSetup &setup, bool globalHeader)
{
    const char *name = encoderName(codec);
    auto allocated = allocate(name);
    if (!allocated)
        return allocated;
    media::CodecContextPtr context = std::move(allocated).value();
    AVCodecContext *c = context.get();
    c->width = setup.width;
    c->height = setup.height;
    c->pix_fmt = kRenderPixelFormat;
    c->time_base = setup.timeBase;
    // A rate with a zero or negative part is left unset, since PictureSetup uses 0/1 for an
    // unknown rate.
    if (setup.frameRate.num > 0 && setup.frameRate.den > 0)
        c->framerate = setup.frameRate;
    c->sample_aspect_ratio = setup.sampleAspect;
    c->color_primaries = setup.primaries;
    c->color_trc = setup.transfer;
    c->colorspace = setup.space;
    c->color_range = setup.range;
    // The flag has to be on before avcodec_open2 below, as that is where the encoder produces its
    // headers.
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec == VideoCodec::H264) {
        // x264 runs its own frame threads; its defaults (thread count, key frames) are the
        // FFmpeg tool's, so the output matches what the exported command makes.
        av_opt_set(c->priv_data, "preset", quality.preset.c_str(), 0);
        av_opt_set_double(c->priv_data, "crf", quality.crf, 0);
    } else {
        // The preset name is translated into a libvpx deadline and cpu-used pair.
        const Vp9Speed speed = vp9SpeedFor(quality.preset);
        c->bit_rate = 0; // constant quality
        // hardware_concurrency may report 0, so at least one thread is requested.
        c->thread_count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        av_opt_set_int(c->priv_data, "crf", quality.crf, 0);
        av_opt_set(c->priv_data, "deadline", speed.realtime ? "realtime" : "good", 0);
        av_opt_set_int(c->priv_data, "cpu-used", speed.cpuUsed, 0);
        // row-mt lets libvpx spread the rows of one frame over those threads.
        av_opt_set_int(c->priv_data, "row-mt", 1, 0);
    }
    if (auto opened = open(c, name); !opened)
        return fail(opened.error());
    return context;
}

Result<media::CodecContextPtr> openAudioEncoder(AudioCodec codec, bool globalHeader)
{
    const char *name = encoderName(codec);
    auto allocated = allocate(name);
    if (!allocated)
        return allocated;
    media::CodecContextPtr context = std::move(allocated).value();
    AVCodecContext *c = context.get();
    c->sample_rate = kRenderSampleRate;
    c->sample_fmt = sampleFormatFor(c->codec);
    // The default two-channel layout is stereo.
    av_channel_layout_default(&c->ch_layout, 2);
    // The time base is one sample, so packet times count samples at 48 kHz.
    c->time_base = {1, kRenderSampleRate};
    // The exported command's 192 kb/s for AAC; Opus is as transparent at less.
    c->bit_rate = codec == AudioCodec::Opus ? 128000 : 192000;
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (auto opened = open(c, name); !opened)
        return fail(opened.error());
    return context;
}

Status encodeInto(AVCodecContext &encoder, const AVFrame *frame, AVPacket &packet, const PacketSink &sink,
                  const char *what)
{
    auto failure = [what](int code) {
        return fail(std::string("The ") + what + " could not be encoded: " + media::ffmpegError(code));
    };
    // AVERROR_EOF here means the encoder was already drained, which is not treated as a failure.
    int code = avcodec_send_frame(&encoder, frame);
    if (code < 0 && code != AVERROR_EOF)
        return failure(code);
    // Hands every ready packet to the sink before returning; EAGAIN (more input needed) and EOF
    // (drain complete) both end in success. The same packet is reused on each pass, which is why
    // the sink must consume it.
    for (;;) {
        code = avcodec_receive_packet(&encoder, &packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return ok();
        if (code < 0)
            return failure(code);
        if (Status written = sink(&packet); !written)
            return written;
    }
}

} // namespace veilcast::render
