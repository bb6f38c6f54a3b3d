/*
 * Hands out a film's video pictures one at a time, decoded through the playback engine, with times
 * in seconds from the film's start. open sets the decoder's skipping options and reads the start,
 * duration and frame rate. next feeds packets until a picture comes out, drains the decoder at the
 * end, and fails only when no picture decoded. seekBefore rewinds to a keyframe and lets reading
 * resume even after the end was reached.
 */
#include "ui/assist/engine/picturereader.h"

#include "ui/assist/core/assisttexts.h"

#include <algorithm>

namespace veilcast::assist {

Result<std::unique_ptr<PictureReader>> PictureReader::open(const std::string &path, ReaderOptions options)
{
    std::unique_ptr<PictureReader> reader(new PictureReader);
    // The engine's own opening, so a file fails here for the same reason as in the player.
    auto container = media::openContainer(path, &reader->m_abort);
    if (auto *error = std::get_if<media::PlayerError>(&container))
        return fail("Cannot open " + error->message);
    auto file = std::make_unique<media::MediaFile>();
    file->format = std::move(std::get<media::FormatContextPtr>(container));
    AVFormatContext *format = file->format.get();
    auto stream = media::openBestStream(format, AVMEDIA_TYPE_VIDEO, options.threads, options.lowres);
    if (auto *error = std::get_if<media::PlayerError>(&stream))
        return fail(cannotDecode(error->message));
    file->video = std::move(std::get<media::OpenedStream>(stream));
    // A stream marked as an attached picture is a still image, not film, so it counts as having no
    // pictures.
    if (!file->video.present() || (file->video.stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return fail(kNoPictures);
    if (options.skipLoopFilter)
        file->video.codec->skip_loop_filter = AVDISCARD_ALL;
    if (options.skipNonReference)
        file->video.codec->skip_frame = AVDISCARD_NONREF;

    media::discardOtherStreams(*format, {file->video.index});
    if (format->start_time != AV_NOPTS_VALUE)
        file->startSeconds = static_cast<double>(format->start_time) / AV_TIME_BASE;
    // The container's duration is preferred; the stream's own, converted from its time base, is
    // the fallback.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        file->durationSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    else if (file->video.stream->duration != AV_NOPTS_VALUE)
        file->durationSeconds = media::ticksToSeconds(file->video.stream->duration, file->video.timeBase());
    const AVRational rate = av_guess_frame_rate(format, file->video.stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
        file->frameRate = av_q2d(rate);
    reader->m_file = std::move(file);
    return reader;
}

void PictureReader::decodeEveryPicture()
{
    // The decoder reads this before each picture, so the change takes effect with the next packet.
    m_file->video.codec->skip_frame = AVDISCARD_DEFAULT;
}

double PictureReader::timeOf(const AVFrame &frame) const
{
    // An untimed picture reports the last time next assigned.
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE)
        return m_lastTime;
    return media::ticksToSeconds(frame.best_effort_timestamp, m_file->video.timeBase())
           - m_file->startSeconds;
}

Result<const AVFrame *> PictureReader::next()
{
    AVCodecContext *codec = m_file->video.codec.get();
    while (!m_ended) {
        av_frame_unref(m_frame.get());
        const int received = avcodec_receive_frame(codec, m_frame.get());
        if (received == 0) {
            ++m_decoded;
            // Pictures without a time take the one before plus a picture's length.
            if (m_frame->best_effort_timestamp == AV_NOPTS_VALUE) {
                const double step = m_file->frameRate > 0 ? 1.0 / m_file->frameRate : 0.04;
                // The first untimed picture counts as 0, and each later one adds a picture's
                // length: 0.04 s at 25 fps, and 0.04 s when the rate is unknown.
                m_lastTime = m_lastTime < 0 ? 0 : m_lastTime + step;
            } else {
                m_lastTime = timeOf(*m_frame);
            }
            return static_cast<const AVFrame *>(m_frame.get());
        }
        if (received == AVERROR_EOF) {
            m_ended = true;
            break;
        }
        if (received != AVERROR(EAGAIN))
            return fail(cannotDecode(media::ffmpegError(received)));
        // Once the flush packet has been sent, EAGAIN means the decoder has nothing more to give,
        // so the film has ended.
        if (m_draining) {
            m_ended = true;
            break;
        }
        av_packet_unref(m_packet.get());
        const int read = av_read_frame(m_file->format.get(), m_packet.get());
        if (read == AVERROR_EOF) {
            m_draining = true;
            // A null packet starts draining, so the pictures the decoder still holds come out
            // before EOF.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (read < 0)
            return fail(cannotDecode(media::ffmpegError(read)));
        if (m_packet->stream_index != m_file->video.index)
            continue;
        const int sent = avcodec_send_packet(codec, m_packet.get());
        // The error is recorded without stopping, so a damaged packet costs only its own pictures.
        // The last such error becomes the reason if no picture ever decodes.
        if (sent < 0 && sent != AVERROR(EAGAIN))
            m_lastError = media::ffmpegError(sent); // a damaged packet: the pictures after it may still come
    }
    // A film that ends without a single decoded picture fails. After at least one picture, the end
    // is a null frame.
    if (m_decoded == 0)
        return fail(cannotDecode(m_lastError.empty() ? "no picture could be decoded" : m_lastError));
    return static_cast<const AVFrame *>(nullptr);
}

Status PictureReader::seekBefore(double seconds)
{
    const media::OpenedStream &video = m_file->video;
    const int64_t target
        = media::secondsToTicks(std::max(0.0, seconds) + m_file->startSeconds, video.timeBase());
    // The backward flag lands on the keyframe at or before the target, so earlier pictures come
    // out too and callers skip them by time.
    const int code = av_seek_frame(m_file->format.get(), video.index, target, AVSEEK_FLAG_BACKWARD);
    if (code < 0)
        return fail(cannotDecode(media::ffmpegError(code)));
    // Flushing drops pictures decoded before the seek. Clearing both flags lets next read again
    // after it had reached the end.
    avcodec_flush_buffers(video.codec.get());
    m_draining = false;
    m_ended = false;
    return ok();
}

} // namespace veilcast::assist
