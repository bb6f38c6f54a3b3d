/*
 * Encodes the demo test pattern and tone into a media file with FFmpeg. generateDemoVideo checks
 * the length, runs a DemoWriter against a hidden partial file beside the target, and renames it
 * into place only when writing succeeds. DemoWriter::open must come before run: it picks the
 * container from the target's extension (Matroska when unknown), opens video and audio encoders
 * the container can hold, opens the output and writes the header. run draws each picture, converts
 * it to YUV 4:2:0, encodes it, then writes the tone up to that picture's end so both streams
 * advance together, and finally flushes the encoders and writes the trailer.
 */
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
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace veilcast::demo {

namespace {

constexpr int kSampleRate = 48000;

using media::CodecContextPtr;
using media::ffmpegError;
using media::FormatContextPtr;

struct OutputDeleter
{
    // pb is set only once the output file is opened, so an open that failed earlier frees just the
    // context and its streams.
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

// The first encoder of the list that this FFmpeg has and the container can store.
const AVCodec *firstEncoder(const AVOutputFormat *container, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const AVCodec *codec = avcodec_find_encoder_by_name(name);
        if (!codec)
            continue;
        // A container that cannot say (a negative answer) is given the first encoder there is.
        const int stores = avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL);
        // avformat_query_codec answers 1 for storable, 0 for not, and a negative value when the
        // container cannot tell.
        if (stores == 1 || stores < 0)
            return codec;
    }
    return nullptr;
}

std::string containerName(const AVOutputFormat *container)
{
    // long_name may be null, so the short name stands in.
    return container->long_name ? container->long_name : container->name;
}

// The sample layouts the tone can be written in, the encoder's own choice first among them.
AVSampleFormat sampleFormatFor(const AVCodec &codec)
{
    // The codec's list ends with AV_SAMPLE_FMT_NONE and may itself be null; when it lists none of
    // the three handled layouts, planar float is used.
    for (const AVSampleFormat *format = codec.sample_fmts; format && *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        if (*format == AV_SAMPLE_FMT_FLTP || *format == AV_SAMPLE_FMT_FLT || *format == AV_SAMPLE_FMT_S16)
            return *format;
    }
    return AV_SAMPLE_FMT_FLTP;
}

// The same mono tone on both channels, in the frame's own layout.
void storeStereo(const float *tone, int count, AVFrame &frame)
{
    // FLT and S16 are interleaved, left then right per sample; S16 clamps and scales, so 0.2
    // becomes lround(6553.4) = 6553. Any other format is written as planar float, one plane per
    // channel.
    switch (frame.format) {
    case AV_SAMPLE_FMT_FLT: {
        auto *out = reinterpret_cast<float *>(frame.data[0]);
        for (int i = 0; i < count; ++i)
            out[2 * i] = out[2 * i + 1] = tone[i];
        break;
    }
    case AV_SAMPLE_FMT_S16: {
        auto *out = reinterpret_cast<int16_t *>(frame.data[0]);
        for (int i = 0; i < count; ++i)
            out[2 * i] = out[2 * i + 1]
                = static_cast<int16_t>(std::lround(std::clamp(tone[i], -1.0f, 1.0f) * 32767.0f));
        break;
    }
    default:
        std::copy_n(tone, count, reinterpret_cast<float *>(frame.data[0]));
        std::copy_n(tone, count, reinterpret_cast<float *>(frame.data[1]));
    }
}

class DemoWriter
{
public:
    // `path` names the container (by its extension); the bytes go to `writeTo`.
    Status open(const std::string &path, const std::string &writeTo);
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

Status DemoWriter::open(const std::string &path, const std::string &writeTo)
{
    AVFormatContext *raw = nullptr;
    // The container is guessed from the path's extension; when that fails, Matroska is used.
    int code = avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str());
    if (code < 0 || !raw)
        code = avformat_alloc_output_context2(&raw, nullptr, "matroska", path.c_str());
    if (code < 0 || !raw)
        return fail("demo video: " + ffmpegError(code));
    m_output.reset(raw);
    // Both encoders and their streams must exist before the header is written.
    if (Status video = openVideo(); !video)
        return video;
    if (Status audio = openAudio(); !audio)
        return audio;
    // The bytes go to writeTo, while path only named the container above.
    code = media::openLocalOutput(&m_output->pb, writeTo);
    if (code < 0)
        return fail("Cannot write " + path + ": " + ffmpegError(code));
    code = avformat_write_header(m_output.get(), nullptr);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    return ok();
}

Status DemoWriter::openVideo()
{
    // H.264 where the library has it, MPEG-4 part 2 (always built in) otherwise; VP9 or VP8 where
    // the container takes only those (WebM).
    const AVCodec *codec = firstEncoder(m_output->oformat, {"libx264", "mpeg4", "libvpx-vp9", "libvpx"});
    if (!codec)
        return fail("demo video: this FFmpeg has no video encoder that " + containerName(m_output->oformat)
                    + " can hold");
    m_video.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *context = m_video.codec.get();
    context->width = kDemoWidth;
    context->height = kDemoHeight;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, kDemoFps};
    context->framerate = AVRational{kDemoFps, 1};
    // A keyframe at least every 60 pictures, that is every 2 seconds.
    context->gop_size = kDemoFps * 2;
    context->color_range = AVCOL_RANGE_MPEG;
    context->colorspace = AVCOL_SPC_SMPTE170M;
    // A thread count of 0 lets the codec choose.
    context->thread_count = 0;
    // Containers flagged AVFMT_GLOBALHEADER need the codec's setup data in the file header instead
    // of in the stream.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(codec->name) == "libx264") {
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
        av_opt_set(context->priv_data, "crf", "23", 0);
    } else if (std::string(codec->name).starts_with("libvpx")) {
        // Far faster than real time, as the other encoders are.
        context->bit_rate = 2'000'000;
        av_opt_set(context->priv_data, "deadline", "realtime", 0);
        av_opt_set(context->priv_data, "cpu-used", "8", 0);
        av_opt_set_int(context->priv_data, "row-mt", 1, 0);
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
    // The frame buffer is allocated once and reused; run makes it writable before every picture.
    code = av_frame_get_buffer(m_picture.get(), 0);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    // Format_RGB32 stores each pixel as B, G, R, 0xff bytes on little-endian machines, hence BGRA
    // as the source layout; point sampling is enough since no scaling happens.
    m_sws.reset(sws_getContext(kDemoWidth, kDemoHeight, AV_PIX_FMT_BGRA, kDemoWidth, kDemoHeight,
                               AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
    if (!m_sws)
        return fail("demo video: no colour converter");
    return ok();
}

Status DemoWriter::openAudio()
{
    const AVCodec *codec = firstEncoder(m_output->oformat, {"aac", "libopus", "libvorbis"});
    if (!codec)
        return fail("demo video: this FFmpeg has no audio encoder that " + containerName(m_output->oformat)
                    + " can hold");
    m_audio.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *context = m_audio.codec.get();
    context->sample_fmt = sampleFormatFor(*codec);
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
    // A frame_size of 0 means the encoder takes frames of any length, so 1024 samples are used per
    // frame.
    m_sound->nb_samples = context->frame_size > 0 ? context->frame_size : 1024;
    code = av_frame_get_buffer(m_sound.get(), 0);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    // One tone buffer of exactly one frame, reused for every audio frame.
    m_toneSamples.resize(static_cast<size_t>(m_sound->nb_samples));
    return ok();
}

Status DemoWriter::send(Encoder &encoder, AVFrame *frame)
{
    // A null frame puts the encoder into drain mode. Every packet ready after the send is written
    // at once; EAGAIN (needs more input) and EOF (fully drained) end the loop normally, any other
    // code fails.
    int code = avcodec_send_frame(encoder.codec.get(), frame);
    if (code < 0)
        return fail("demo video: " + ffmpegError(code));
    while ((code = avcodec_receive_packet(encoder.codec.get(), m_packet.get())) >= 0) {
        // The muxer may change the stream's time base while writing the header, so packets are
        // rescaled from the codec's.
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
    // After picture 0 the target is llround(48000 / 30) = 1600 samples; with 1024-sample frames
    // the loop writes 1024 and then another 1024, so audio may run up to one frame ahead of the
    // pictures.
    int64_t until = std::min(m_totalSamples, static_cast<int64_t>(std::llround(seconds * kSampleRate)));
    while (m_samplesWritten < until || (flushAll && m_samplesWritten < m_totalSamples)) {
        // Only the very last frame can be shorter, cut to the samples that remain of the total.
        int count
            = static_cast<int>(std::min<int64_t>(m_sound->nb_samples, m_totalSamples - m_samplesWritten));
        int code = av_frame_make_writable(m_sound.get());
        if (code < 0)
            return fail("demo video: " + ffmpegError(code));
        m_tone.render(m_toneSamples.data(), static_cast<size_t>(count));
        storeStereo(m_toneSamples.data(), count, *m_sound);
        m_sound->nb_samples = count;
        // The audio time base is 1/48000, so the pts is simply the count of samples already
        // written.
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
    // A 45 s length gives 1350 pictures and 1.01 s gives 31; the epsilon keeps a product that is
    // exact in decimal from gaining an extra picture through floating-point error.
    const int pictures = static_cast<int>(std::ceil(lengthSeconds * kDemoFps - 1e-9));
    // The tone's total length is rounded to whole samples: 45 s gives 2,160,000.
    m_totalSamples = static_cast<int64_t>(std::llround(lengthSeconds * kSampleRate));
    DemoPicture drawing;
    QImage image(kDemoWidth, kDemoHeight, QImage::Format_RGB32);
    int reported = -1;
    for (int i = 0; i < pictures; ++i) {
        // Cancellation is checked once per picture and ends as a failure; generateDemoVideo then
        // deletes the partial file.
        if (cancel && cancel->load())
            return fail("Cancelled");
        // Picture i is drawn at i × 33.33 ms, so picture 30 is at 1000 ms.
        double timeMs = i * 1000.0 / kDemoFps;
        drawing.draw(image, timeMs, lengthSeconds);
        int code = av_frame_make_writable(m_picture.get());
        if (code < 0)
            return fail("demo video: " + ffmpegError(code));
        // RGB32 is one packed plane, passed with the image's own row stride.
        const uint8_t *source[4] = {image.constBits(), nullptr, nullptr, nullptr};
        int sourceStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        sws_scale(m_sws.get(), source, sourceStride, 0, kDemoHeight, m_picture->data, m_picture->linesize);
        m_picture->pts = i;
        if (Status sent = send(m_video, m_picture.get()); !sent)
            return sent;
        if (Status sound = writeAudioUntil((i + 1.0) / kDemoFps, false); !sound)
            return sound;
        // Progress is reported only when the whole percentage changes; with 1350 pictures that is
        // about every 13 or 14 pictures, and always at the end.
        int percent = (i + 1) * 100 / pictures;
        if (progress && percent != reported) {
            reported = percent;
            progress(static_cast<double>(i + 1) / pictures);
        }
    }
    // flushAll writes whatever tone remains, even past the last picture's end.
    if (Status sound = writeAudioUntil(lengthSeconds, true); !sound)
        return sound;
    // Both encoders are drained before the trailer, or their last packets would be lost.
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
    // !(length > 0) also rejects NaN, and isfinite rejects infinity.
    if (!(lengthSeconds > 0) || !std::isfinite(lengthSeconds))
        return fail("demo video: the length must be a positive number of seconds");
    media::initFfmpeg();
    // Written beside the final name and renamed when complete: a failed or cancelled run never
    // leaves a broken file, nor touches one already there.
    const std::filesystem::path final = path;
    // For "clips/demo.mp4" the partial file is "clips/.demo.partial.mp4", in the same folder so
    // the rename stays on one file system.
    std::string partialName = final.stem().string();
    partialName.insert(0, 1, '.');
    partialName.append(".partial").append(final.extension().string());
    const std::filesystem::path partial = final.parent_path() / partialName;
    // The writer lives only inside this lambda, so its file is closed before the rename.
    Status written = [&] {
        DemoWriter writer; // closes the file as it goes
        if (Status opened = writer.open(path, partial.string()); !opened)
            return opened;
        return writer.run(lengthSeconds, progress, cancel);
    }();
    std::error_code renamed;
    // After a failed write or a failed rename, the partial file is removed and any error from
    // removing it is ignored.
    if (written)
        std::filesystem::rename(partial, final, renamed);
    if (!written || renamed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
    }
    // A rename failure turns an otherwise successful write into a failure naming the target path.
    if (written && renamed)
        return fail("Cannot write " + path + ": " + renamed.message());
    return written;
}

} // namespace veilcast::demo
