/*
 * Wraps an FFmpeg output context for the render: create allocates it for a named muxer and path,
 * addStream copies each opened encoder's parameters into a stream, begin opens the file and writes
 * the header, write rescales and interleaves packets from any thread, and finish writes the
 * trailer and closes the file. Streams must be added before begin, and packets written between
 * begin and finish. Every failure message names the file as shownName gives it, and once one write
 * fails, later packets are dropped without further errors.
 */
#include "ui/render/engine/muxer.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <cstring>

namespace veilcast::render {

void Muxer::ContextDeleter::operator()(AVFormatContext *context) const
{
    // Formats marked AVFMT_NOFILE do their own I/O, so pb is left to them; otherwise the file
    // opened in begin is closed here. avio_closep in finish leaves pb null, so a finished file is
    // not closed twice.
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

Muxer::Muxer(AVFormatContext *context, std::string shownName, bool fragmented)
    : m_context(context)
    , m_shownName(std::move(shownName))
    , m_fragmented(fragmented)
{}

Muxer::~Muxer() = default;

Result<std::unique_ptr<Muxer>> Muxer::create(const std::string &path, const std::string &muxer,
                                             const std::string &shownName, bool fragmented)
{
    media::initFfmpeg();
    AVFormatContext *context = nullptr;
    // The format comes from the muxer name, not from the path's extension; the path becomes the
    // context's url, which begin opens.
    const int code = avformat_alloc_output_context2(&context, nullptr, muxer.c_str(), path.c_str());
    if (code < 0 || !context)
        return fail("Could not write " + shownName + ": " + media::ffmpegError(code));
    return std::unique_ptr<Muxer>(new Muxer(context, shownName, fragmented));
}

Error Muxer::failure(int code) const
{
    return fail("Could not write " + m_shownName + ": " + media::ffmpegError(code));
}

bool Muxer::wantsGlobalHeader() const
{
    return (m_context->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

Result<int> Muxer::addStream(const AVCodecContext &encoder)
{
    AVStream *stream = avformat_new_stream(m_context.get(), nullptr);
    if (!stream)
        return fail("out of memory");
    const int code = avcodec_parameters_from_context(stream->codecpar, &encoder);
    if (code < 0)
        return failure(code);
    // The muxer may change a stream's time base when the header is written, which is why write
    // rescales into the stream's own time base.
    stream->time_base = encoder.time_base;
    stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO && encoder.framerate.num > 0)
        stream->avg_frame_rate = encoder.framerate;
    return stream->index;
}

Status Muxer::begin()
{
    AVFormatContext *context = m_context.get();
    if (!(context->oformat->flags & AVFMT_NOFILE)) {
        const int code = media::openLocalOutput(&context->pb, context->url);
        if (code < 0)
            return failure(code);
    }
    AVDictionary *options = nullptr;
    // movflags apply to the MP4 and MOV muxers only; other formats are given no options.
    if (std::strcmp(context->oformat->name, "mp4") == 0 || std::strcmp(context->oformat->name, "mov") == 0) {
        // A fragment starts at every key frame, and the random-access table at the end (a few
        // bytes per key frame) keeps the file seekable.
        if (m_fragmented)
            av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
        // As the exported command: the index goes to the front, so the file starts playing at
        // once when streamed.
        else
            av_dict_set(&options, "movflags", "+faststart", 0);
    }
    const int code = avformat_write_header(context, &options);
    // The dictionary is freed whether or not the header was written, discarding any options the
    // muxer left unused.
    av_dict_free(&options);
    if (code < 0)
        return failure(code);
    return ok();
}

Status Muxer::write(AVPacket *packet, int stream, AVRational timeBase)
{
    std::lock_guard lock(m_mutex);
    // After the first failure, packets are still consumed, so stages on other threads can keep
    // handing them over without a second error.
    if (m_failed) {
        av_packet_unref(packet);
        return ok(); // the first failure has been reported
    }
    packet->stream_index = stream;
    // Packet times move from the encoder's time base into the stream's, for sound from 1/48000
    // into whatever the muxer chose.
    av_packet_rescale_ts(packet, timeBase, m_context->streams[stream]->time_base);
    const int code = av_interleaved_write_frame(m_context.get(), packet);
    if (code < 0) {
        m_failed = true;
        return failure(code);
    }
    return ok();
}

Status Muxer::finish()
{
    // Holding the mutex keeps any write from another thread from landing after the trailer.
    std::lock_guard lock(m_mutex);
    AVFormatContext *context = m_context.get();
    int code = av_write_trailer(context);
    // Returning here leaves pb open; the deleter closes it when the Muxer is destroyed.
    if (code < 0)
        return failure(code);
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) {
        // The last bytes leave the buffer here, and closing would not report a full disk.
        avio_flush(context->pb);
        // pb->error keeps an error from the buffered writes, so it is checked after the flush and
        // before closing.
        if (context->pb->error < 0)
            return failure(context->pb->error);
        code = avio_closep(&context->pb);
        if (code < 0)
            return failure(code);
    }
    return ok();
}

} // namespace veilcast::render
