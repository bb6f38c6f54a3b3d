#include "ui/playback/demo/demovideo.h"

#include "ui/playback/demo/demopicture.h"
#include "ui/playback/demo/demotone.h"
#include "ui/playback/engine/ffmpeg.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace veilcast::demo {

namespace {

constexpr int kSampleRate = 48000;

using media::CodecContextPtr;
using media::ffmpegError;
using media::FormatContextPtr;

struct OutputDeleter
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

struct Encoder
{
    CodecContextPtr codec;
    AVStream *stream = nullptr; // owned by the output
};

class DemoWriter
{
public:
    Status open(const std::string &path);
    Status run(double lengthSeconds, const std::function<void(double)> &progress,
               const std::atomic<bool> *cancel);

private:
    Status openVideo();
    Status openAudio();
    Status send(Encoder &encoder, AVFrame *frame);
    Status writeAudioUntil(double seconds, bool flushAll);

    OutputPtr m_output;
    Encoder m_video;
    Encoder m_audio;
    media::SwsPtr m_sws;
    media::FramePtr m_picture = media::makeFrame();
    media::FramePtr m_sound = media::makeFrame();
    media::PacketPtr m_packet = media::makePacket();
    DemoTone m_tone{kSampleRate, kDemoFps};
    std::vector<float> m_toneSamples;
    int64_t m_samplesWritten = 0;
    int64_t m_totalSamples = 0;
};

Status DemoWriter::open(const std::string &path)
{
    AVFormatContext *raw = nullptr;
    int code = avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str());
    if (code < 0 || !raw)
        code = avformat_alloc_output_context2(&raw, nullptr, "matroska", path.c_str());
    if (code < 0 || !raw)
        return fail("demo video: " + ffmpegError(code));
    m_output.reset(raw);
    if (Status video = openVideo(); !video)
        return video;
    if (Status audio = openAudio(); !audio)
        return audio;
    code = avio_open(&m_output->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (code < 0)
        return fail("Cannot write " + path + ": " + ffmpegError(code));
    code = avformat_write_header(m_output.get(), nullptr);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    return ok();
}

Status DemoWriter::openVideo()
{
    // H.264 where the library has it; MPEG-4 part 2 (always built in) otherwise.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return fail("demo video: no video encoder available");
    m_video.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *context = m_video.codec.get();
    context->width = kDemoWidth;
    context->height = kDemoHeight;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, kDemoFps};
    context->framerate = AVRational{kDemoFps, 1};
    context->gop_size = kDemoFps * 2;
    context->color_range = AVCOL_RANGE_MPEG;
    context->colorspace = AVCOL_SPC_SMPTE170M;
    context->thread_count = 0;
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(codec->name) == "libx264") {
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
        av_opt_set(context->priv_data, "crf", "23", 0);
    } else {
        context->bit_rate = 4'000'000;
    }
    int code = avcodec_open2(context, codec, nullptr);
    if (code < 0)
        return fail("demo video encoder: " + ffmpegError(code));
    m_video.stream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_video.stream)
        return fail("demo video: out of memory");
    avcodec_parameters_from_context(m_video.stream->codecpar, context);
    m_video.stream->time_base = context->time_base;
    m_video.stream->avg_frame_rate = context->framerate;

    m_picture->format = context->pix_fmt;
    m_picture->width = kDemoWidth;
    m_picture->height = kDemoHeight;
    code = av_frame_get_buffer(m_picture.get(), 0);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    m_sws.reset(sws_getContext(kDemoWidth, kDemoHeight, AV_PIX_FMT_BGRA, kDemoWidth, kDemoHeight,
                               AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
    if (!m_sws)
        return fail("demo video: no colour converter");
    return ok();
}

Status DemoWriter::openAudio()
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return fail("demo video: no AAC encoder available");
    m_audio.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *context = m_audio.codec.get();
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = kSampleRate;
    av_channel_layout_default(&context->ch_layout, 2);
    context->bit_rate = 128'000;
    context->time_base = AVRational{1, kSampleRate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int code = avcodec_open2(context, codec, nullptr);
    if (code < 0)
        return fail("demo audio encoder: " + ffmpegError(code));
    m_audio.stream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_audio.stream)
        return fail("demo video: out of memory");
    avcodec_parameters_from_context(m_audio.stream->codecpar, context);
    m_audio.stream->time_base = context->time_base;

    m_sound->format = context->sample_fmt;
    m_sound->sample_rate = kSampleRate;
    av_channel_layout_copy(&m_sound->ch_layout, &context->ch_layout);
    m_sound->nb_samples = context->frame_size > 0 ? context->frame_size : 1024;
    code = av_frame_get_buffer(m_sound.get(), 0);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    m_toneSamples.resize(static_cast<size_t>(m_sound->nb_samples));
    return ok();
}

Status DemoWriter::send(Encoder &encoder, AVFrame *frame)
{
    int code = avcodec_send_frame(encoder.codec.get(), frame);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    while ((code = avcodec_receive_packet(encoder.codec.get(), m_packet.get())) >= 0) {
        av_packet_rescale_ts(m_packet.get(), encoder.codec->time_base, encoder.stream->time_base);
        m_packet->stream_index = encoder.stream->index;
        code = av_interleaved_write_frame(m_output.get(), m_packet.get());
        if (code < 0)
            return fail("demo video: " + ffmpegError(code));
    }
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
        return fail("demo video: " + ffmpegError(code));
    return ok();
}

Status DemoWriter::writeAudioUntil(double seconds, bool flushAll)
{
    int64_t until = std::min(m_totalSamples, static_cast<int64_t>(std::llround(seconds * kSampleRate)));
    while (m_samplesWritten < until || (flushAll && m_samplesWritten < m_totalSamples)) {
        int count
            = static_cast<int>(std::min<int64_t>(m_sound->nb_samples, m_totalSamples - m_samplesWritten));
        int code = av_frame_make_writable(m_sound.get());
        if (code < 0)
            return fail("demo video: " + ffmpegError(code));
        m_tone.render(m_toneSamples.data(), static_cast<size_t>(count));
        auto *left = reinterpret_cast<float *>(m_sound->data[0]);
        auto *right = reinterpret_cast<float *>(m_sound->data[1]);
        std::copy_n(m_toneSamples.data(), count, left);
        std::copy_n(m_toneSamples.data(), count, right);
        m_sound->nb_samples = count;
        m_sound->pts = m_samplesWritten;
        m_samplesWritten += count;
        if (Status sent = send(m_audio, m_sound.get()); !sent)
            return sent;
    }
    return ok();
}

Status DemoWriter::run(double lengthSeconds, const std::function<void(double)> &progress,
                       const std::atomic<bool> *cancel)
{
    const int pictures = static_cast<int>(std::ceil(lengthSeconds * kDemoFps - 1e-9));
    m_totalSamples = static_cast<int64_t>(std::llround(lengthSeconds * kSampleRate));
    DemoPicture drawing;
    QImage image(kDemoWidth, kDemoHeight, QImage::Format_RGB32);
    int reported = -1;
    for (int i = 0; i < pictures; ++i) {
        if (cancel && cancel->load())
            return fail("Cancelled");
        double timeMs = i * 1000.0 / kDemoFps;
        drawing.draw(image, timeMs, lengthSeconds);
        int code = av_frame_make_writable(m_picture.get());
        if (code < 0)
            return fail("demo video: " + ffmpegError(code));
        const uint8_t *source[4] = {image.constBits(), nullptr, nullptr, nullptr};
        int sourceStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        sws_scale(m_sws.get(), source, sourceStride, 0, kDemoHeight, m_picture->data, m_picture->linesize);
        m_picture->pts = i;
        if (Status sent = send(m_video, m_picture.get()); !sent)
            return sent;
        if (Status sound = writeAudioUntil((i + 1.0) / kDemoFps, false); !sound)
            return sound;
        int percent = (i + 1) * 100 / pictures;
        if (progress && percent != reported) {
            reported = percent;
            progress(static_cast<double>(i + 1) / pictures);
        }
    }
    if (Status sound = writeAudioUntil(lengthSeconds, true); !sound)
        return sound;
    if (Status flushed = send(m_video, nullptr); !flushed)
        return flushed;
    if (Status flushed = send(m_audio, nullptr); !flushed)
        return flushed;
    int code = av_write_trailer(m_output.get());
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    return ok();
}

} // namespace

Status generateDemoVideo(const std::string &path, double lengthSeconds,
                         const std::function<void(double)> &progress, const std::atomic<bool> *cancel)
{
    if (!(lengthSeconds > 0) || !std::isfinite(lengthSeconds))
        return fail("demo video: the length must be a positive number of seconds");
    media::initFfmpeg();
    DemoWriter writer;
    if (Status opened = writer.open(path); !opened)
        return opened;
    return writer.run(lengthSeconds, progress, cancel);
}

} // namespace veilcast::demo
