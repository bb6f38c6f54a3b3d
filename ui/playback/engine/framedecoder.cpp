#include "ui/playback/engine/framedecoder.h"

#include "ui/playback/engine/disposablepicture.h"

#include <algorithm>
#include <cmath>

namespace veilcast::media {

std::variant<std::unique_ptr<FrameDecoder>, PlayerError> FrameDecoder::open(const std::string &path,
                                                                            const std::atomic<bool> *abort)
{
    auto opened = openMediaFile(path, StreamChoice{true, false, 0}, abort);
    if (auto *error = std::get_if<PlayerError>(&opened))
        return *error;
    auto file = std::move(std::get<std::unique_ptr<MediaFile>>(opened));
    if (!file->video.present())
        return PlayerError{PlayerErrorKind::FormatNotSupported, path + ": no video stream"};
    return std::unique_ptr<FrameDecoder>(new FrameDecoder(std::move(file)));
}

FrameDecoder::FrameDecoder(std::unique_ptr<MediaFile> file)
    : m_file(std::move(file))
{}

VideoFramePtr FrameDecoder::convert(AVFrame *frame)
{
    int64_t ticks
        = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    double seconds = ticksToSeconds(ticks, m_file->video.timeBase()) - m_file->startSeconds;
    return m_converter.convert(frame, seconds);
}

int64_t FrameDecoder::keyframeBefore(int64_t target) const
{
    AVStream *stream = m_file->video.stream;
    const int index = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    if (index < 0)
        return AV_NOPTS_VALUE;
    return avformat_index_get_entry(stream, index)->timestamp;
}

VideoFramePtr FrameDecoder::decodeAt(double seconds)
{
    if (!std::isfinite(seconds))
        return nullptr;
    OpenedStream &video = m_file->video;
    AVCodecContext *codec = video.codec.get();
    AVFormatContext *format = m_file->format.get();
    const AVRational timeBase = video.timeBase();
    seconds
        = std::max(0.0, m_file->durationSeconds > 0 ? std::min(seconds, m_file->durationSeconds) : seconds);
    const int64_t target = secondsToTicks(seconds + m_file->startSeconds, timeBase);
    const int64_t nominal = m_file->frameRate > 0 ? secondsToTicks(1.0 / m_file->frameRate, timeBase) : 0;

    // A target ahead of the one before, from the same keyframe, is a step of a scrub forwards: the
    // decoder is then kept going rather than drained, so the next step ahead continues from where
    // this one stops instead of decoding from the keyframe again.
    const int64_t keyframe = keyframeBefore(target);
    const bool forward
        = keyframe != AV_NOPTS_VALUE && m_previousKeyframe == keyframe && target > m_previousTarget;
    m_previousTarget = target;
    m_previousKeyframe = keyframe;
    const bool resume = m_running && forward && target >= m_lastShownTicks;
    m_atTarget.start(target);
    if (resume) {
        // The last picture out of the decoder may still be the one on screen at the target.
        av_frame_move_ref(m_frame.get(), m_lastShown.get());
        m_atTarget.offer(m_frame.get(), m_lastShownTicks, m_lastShownDuration);
    } else {
        av_frame_unref(m_lastShown.get());
        m_running = false;
        if (av_seek_frame(format, video.index, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format, -1, std::llround((seconds + m_file->startSeconds) * AV_TIME_BASE),
                          AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
    }

    int64_t lastTicks = resume ? m_lastShownTicks : AV_NOPTS_VALUE;
    int64_t lastDuration = resume ? m_lastShownDuration : 0;
    // Returns true once the wanted picture is known.
    auto receive = [&] {
        while (m_atTarget.searching() && avcodec_receive_frame(codec, m_frame.get()) >= 0) {
            lastTicks = m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp
                                                                         : m_frame->pts;
            lastDuration = m_frame->pkt_duration > 0 ? m_frame->pkt_duration : nominal;
            if (m_atTarget.offer(m_frame.get(), lastTicks, lastDuration))
                return true;
        }
        return !m_atTarget.searching();
    };

    bool drained = false;
    bool lostPacket = false;
    while (!receive()) {
        int code = av_read_frame(format, m_packet.get());
        if (code < 0) { // the end: whatever is still in the decoder
            avcodec_send_packet(codec, nullptr);
            receive();
            drained = true;
            break;
        }
        if (m_packet->stream_index != video.index) {
            av_packet_unref(m_packet.get());
            continue;
        }
        const int64_t pts = m_packet->pts;
        const int64_t duration = m_packet->duration > 0 ? m_packet->duration : nominal;
        const bool covers = pts != AV_NOPTS_VALUE && duration > 0 && pts <= target && target < pts + duration;
        const bool beforeTarget = m_atTarget.endsBeforeTarget(pts, duration);
        // A picture that ends before the target and that no other picture refers to is not
        // needed: the decoder would skip it, so it is not even sent (on frame threads each sent
        // packet holds a thread until the pictures before it are done).
        if (beforeTarget && isDisposablePicture(*video.stream->codecpar, *m_packet)) {
            av_packet_unref(m_packet.get());
            continue;
        }
        codec->skip_frame = beforeTarget ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        code = avcodec_send_packet(codec, m_packet.get());
        av_packet_unref(m_packet.get());
        lostPacket = lostPacket || code == AVERROR(EAGAIN);
        if (code < 0 && code != AVERROR(EAGAIN))
            continue;
        if (covers && !forward && !receive()) {
            // The wanted picture has gone in: drain rather than feed more pictures through the
            // decoder's delay (for an intra picture, this is the only one decoded). A scrub
            // forwards feeds on instead, to keep the decoder's place for the next step.
            avcodec_send_packet(codec, nullptr);
            receive();
            drained = true;
            break;
        }
    }
    codec->skip_frame = AVDISCARD_DEFAULT;
    // Kept going: the decoder holds every picture after the last one that came out, which is kept
    // too (the following picture that ended the search, or the one found).
    m_running = forward && !drained && !lostPacket && !m_atTarget.searching();
    if (m_running) {
        AVFrame *last = m_atTarget.following() ? m_atTarget.following() : m_atTarget.found();
        av_frame_ref(m_lastShown.get(), last);
        m_lastShownTicks = lastTicks;
        m_lastShownDuration = lastDuration;
    } else {
        avcodec_flush_buffers(codec);
    }
    VideoFramePtr out = m_atTarget.found() ? convert(m_atTarget.found()) : nullptr;
    m_atTarget.stop();
    return out;
}

} // namespace veilcast::media
