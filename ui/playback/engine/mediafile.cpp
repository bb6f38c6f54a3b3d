/*
 * Opens local media files through FFmpeg and turns each failure into a PlayerError the player can
 * report. openMediaFile runs the steps in order: openContainer refuses anything but a regular
 * file, opens it through the file protocol only and probes its streams; openBestStream then opens
 * a decoder for the best video and audio stream; finally the other streams are discarded and
 * start, duration and frame rate are read. The caller's abort flag reaches FFmpeg through the
 * interrupt callback, so it is consulted for as long as the context reads.
 */
#include "ui/playback/engine/mediafile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace veilcast::media {

// Other, and any value outside the listed kinds, falls through to "other".
const char *playerErrorKindName(PlayerErrorKind kind)
{
    switch (kind) {
    case PlayerErrorKind::FormatNotSupported:
        return "format not supported";
    case PlayerErrorKind::DecodeError:
        return "decode error";
    case PlayerErrorKind::FileNotFound:
        return "file not found";
    case PlayerErrorKind::Other:
        break;
    }
    return "other";
}

namespace {

// FFmpeg polls this during blocking reads; a non-zero return makes the pending operation fail with
// AVERROR_EXIT. A null flag never interrupts.
int interruptCallback(void *opaque)
{
    const auto *abort = static_cast<const std::atomic<bool> *>(opaque);
    return abort && abort->load(std::memory_order_relaxed) ? 1 : 0;
}

// Opening a FIFO or a device would wait for a writer or read forever; only files are media.
std::optional<PlayerError> refuseNonRegularFile(const std::string &path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt; // the open reports what is wrong
    // A folder is reported like a missing file, with the same text openError gives for EISDIR.
    if (S_ISDIR(info.st_mode))
        return PlayerError{PlayerErrorKind::FileNotFound, path + ": " + ffmpegError(AVERROR(EISDIR))};
    if (!S_ISREG(info.st_mode))
        return PlayerError{PlayerErrorKind::FileNotFound, path + ": not a regular file"};
    return std::nullopt;
}

// Missing paths and folders become FileNotFound; permission denied and an open cut short by the
// abort flag (AVERROR_EXIT) become Other; every other code is taken to mean FFmpeg cannot read the
// format.
PlayerError openError(int code, const std::string &path)
{
    // A missing file or a folder is not a question of format.
    if (code == AVERROR(ENOENT) || code == AVERROR(EISDIR) || code == AVERROR(ENOTDIR))
        return {PlayerErrorKind::FileNotFound, path + ": " + ffmpegError(code)};
    if (code == AVERROR(EACCES) || code == AVERROR_EXIT)
        return {PlayerErrorKind::Other, path + ": " + ffmpegError(code)};
    return {PlayerErrorKind::FormatNotSupported, path + ": " + ffmpegError(code)};
}

} // namespace

std::string videoCodecName(const AVFormatContext &format)
{
    // Any video stream, decodable or not: the name matters most when there is no decoder for it.
    const int index
        = av_find_best_stream(const_cast<AVFormatContext *>(&format), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // No video stream at all gives an empty name; no decoder is asked for, so a stream FFmpeg
    // cannot decode still yields its codec's name.
    if (index < 0)
        return {};
    return avcodec_get_name(format.streams[index]->codecpar->codec_id);
}

std::variant<FormatContextPtr, PlayerError> openContainer(const std::string &path,
                                                          const std::atomic<bool> *abort, AVMediaType only)
{
    initFfmpeg();
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return PlayerError{PlayerErrorKind::Other, "out of memory"};
    // Set before the open so that the open and the probe can already be cut short; the context
    // keeps the pointer, hence the lifetime rule on `abort`.
    raw->interrupt_callback.callback = interruptCallback;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(abort);
    // Media are local files and nothing else: no name, playlist or nested reference inside a file
    // makes FFmpeg reach the network or another protocol, and a name that looks like a protocol
    // ("concat:...", "http:...") is read as the file of that name.
    if (auto refused = refuseNonRegularFile(path)) {
        avformat_free_context(raw);
        return *refused;
    }
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // With the prefix, a name such as "concat:a|b" becomes "file:concat:a|b", a file of that name,
    // and the whitelist keeps nested opens on the file protocol too.
    const std::string literal = "file:" + path;
    int code = avformat_open_input(&raw, literal.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (code < 0) // avformat_open_input frees the context on failure
        return openError(code, path);
    FormatContextPtr format(raw);
    // Marking the streams before the probe keeps their decoders from being started by
    // avformat_find_stream_info.
    if (only != AVMEDIA_TYPE_UNKNOWN) {
        for (unsigned i = 0; i < raw->nb_streams; ++i) {
            if (raw->streams[i]->codecpar->codec_type != only)
                raw->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    code = avformat_find_stream_info(raw, nullptr);
    if (code < 0) {
        // The streams are known by now, so the error can name the video codec.
        PlayerError error = openError(code, path);
        error.codec = videoCodecName(*raw);
        return error;
    }
    return format;
}

std::variant<OpenedStream, PlayerError> openBestStream(AVFormatContext *format, AVMediaType type, int threads,
                                                       int lowres)
{
    const AVCodec *decoder = nullptr;
    int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    // A file without this type of stream is not an error: the empty OpenedStream (index -1)
    // reports not present().
    if (index == AVERROR_STREAM_NOT_FOUND)
        return OpenedStream{};
    if (index < 0 || !decoder)
        return PlayerError{PlayerErrorKind::FormatNotSupported,
                           std::string("no decoder for the ") + av_get_media_type_string(type) + " stream"};
    OpenedStream opened;
    opened.index = index;
    opened.stream = format->streams[index];
    opened.codec.reset(avcodec_alloc_context3(decoder));
    if (!opened.codec)
        return PlayerError{PlayerErrorKind::Other, "out of memory"};
    int code = avcodec_parameters_to_context(opened.codec.get(), opened.stream->codecpar);
    if (code < 0)
        return PlayerError{PlayerErrorKind::FormatNotSupported, ffmpegError(code)};
    // Lets the decoder read packet timestamps in the stream's own units.
    opened.codec->pkt_timebase = opened.stream->time_base;
    if (type == AVMEDIA_TYPE_VIDEO) {
        opened.codec->thread_count = threads;
        opened.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // For example, asking for 3 from a decoder whose max_lowres is 1 gets 1, pictures half as
        // wide and half as high.
        opened.codec->lowres = std::clamp(lowres, 0, static_cast<int>(decoder->max_lowres));
    }
    code = avcodec_open2(opened.codec.get(), decoder, nullptr);
    if (code < 0)
        return PlayerError{PlayerErrorKind::DecodeError, ffmpegError(code)};
    return opened;
}

void discardOtherStreams(AVFormatContext &format, std::initializer_list<int> kept)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        // A -1 entry never equals an unsigned index, so absent streams are simply skipped.
        const bool keep = std::find(kept.begin(), kept.end(), static_cast<int>(i)) != kept.end();
        format.streams[i]->discard = keep ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

double ticksToSeconds(int64_t ticks, AVRational timeBase)
{
    // For example, 90000 ticks at a time base of 1/90000 give 1.0 s.
    return static_cast<double>(ticks) * timeBase.num / timeBase.den;
}

int64_t secondsToTicks(double seconds, AVRational timeBase)
{
    // The inverse: 1.0 s at 1/90000 gives 90000; llround picks the nearest tick rather than
    // truncating.
    return std::llround(seconds * timeBase.den / timeBase.num);
}

std::variant<std::unique_ptr<MediaFile>, PlayerError>
openMediaFile(const std::string &path, const StreamChoice &choice, const std::atomic<bool> *abort)
{
    auto container = openContainer(path, abort);
    if (auto *error = std::get_if<PlayerError>(&container))
        return std::move(*error);
    auto file = std::make_unique<MediaFile>();
    file->format = std::move(std::get<FormatContextPtr>(container));
    AVFormatContext *raw = file->format.get();
    file->videoCodec = videoCodecName(*raw);
    // Every failure from here on names the codec, for the notice that suggests a conversion.
    auto failure = [&file](PlayerError error) {
        error.codec = file->videoCodec;
        return error;
    };

    if (choice.video) {
        auto video = openBestStream(raw, AVMEDIA_TYPE_VIDEO, choice.videoThreads);
        if (auto *error = std::get_if<PlayerError>(&video))
            return failure(std::move(*error));
        file->video = std::move(std::get<OpenedStream>(video));
        // Cover art is a single still picture, not a video to play.
        if (file->video.present() && (file->video.stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            file->video = OpenedStream{};
    }
    if (choice.audio) {
        auto audio = openBestStream(raw, AVMEDIA_TYPE_AUDIO, 1);
        if (auto *error = std::get_if<PlayerError>(&audio))
            return failure(std::move(*error));
        file->audio = std::move(std::get<OpenedStream>(audio));
    }
    if (!file->video.present() && !file->audio.present())
        return failure({PlayerErrorKind::FormatNotSupported, path + ": no playable audio or video stream"});

    // Only the kept streams' packets reach the demuxer's output; absent streams pass -1.
    discardOtherStreams(*raw, {file->video.index, file->audio.index});
    if (raw->start_time != AV_NOPTS_VALUE)
        file->startSeconds = static_cast<double>(raw->start_time) / AV_TIME_BASE;
    if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0) {
        file->durationSeconds = static_cast<double>(raw->duration) / AV_TIME_BASE;
    } else {
        // Without a container duration, the longer of the two streams' own durations is used; it
        // stays 0 when neither knows.
        for (const OpenedStream *s : {&file->video, &file->audio}) {
            if (s->present() && s->stream->duration != AV_NOPTS_VALUE)
                file->durationSeconds
                    = std::max(file->durationSeconds, ticksToSeconds(s->stream->duration, s->timeBase()));
        }
    }
    if (file->video.present()) {
        AVRational rate = av_guess_frame_rate(raw, file->video.stream, nullptr);
        // An unknown rate comes back with a zero part and leaves frameRate at 0.
        if (rate.num > 0 && rate.den > 0)
            file->frameRate = av_q2d(rate);
    }
    return file;
}

} // namespace veilcast::media
