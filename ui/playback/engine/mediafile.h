#pragma once

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/playererror.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

namespace veilcast::media {

// One opened stream and its decoder, ready to take packets.
struct OpenedStream
{
    int index = -1;
    AVStream *stream = nullptr; // owned by the format context
    CodecContextPtr codec;

    bool present() const { return index >= 0; }
    AVRational timeBase() const { return stream->time_base; }
};

struct StreamChoice
{
    bool video = true;
    bool audio = true;
    int videoThreads = 0; // 0: as many as FFmpeg finds useful
};

// A demuxed file with its best video and audio streams opened for decoding.
struct MediaFile
{
    FormatContextPtr format;
    OpenedStream video;
    OpenedStream audio;
    double durationSeconds = 0;
    double startSeconds = 0;
    double frameRate = 0;   // nominal, 0 when unknown
    std::string videoCodec; // videoCodecName() at opening, for errors raised while playing

    // The intrinsic picture size, honouring the sample aspect ratio is left to the views.
    int width() const { return video.present() ? video.codec->width : 0; }
    int height() const { return video.present() ? video.codec->height : 0; }
};

// Opens `path`; `abort` (may be null) cuts a blocking open short when the owner goes away.
// Failures carry the kind the player reports and, once the file could be read, its video codec.
std::variant<std::unique_ptr<MediaFile>, PlayerError>
openMediaFile(const std::string &path, const StreamChoice &choice, const std::atomic<bool> *abort = nullptr);

// The steps of openMediaFile, for readers that want one stream their own way (the waveform).
// `abort` stays in use by the context's later reads, so it must outlive the context. With `only`
// set, the streams of other types are discarded before the streams are probed, so no decoder of
// theirs is started for the probe (a film's pictures for a reader of its sound).
std::variant<FormatContextPtr, PlayerError> openContainer(const std::string &path,
                                                          const std::atomic<bool> *abort,
                                                          AVMediaType only = AVMEDIA_TYPE_UNKNOWN);
// The best stream of `type` with its decoder open; not present() when the file has none. `lowres` asks
// a video decoder for pictures 2^lowres times smaller, as far as it can (picture analysis).
std::variant<OpenedStream, PlayerError> openBestStream(AVFormatContext *format, AVMediaType type, int threads,
                                                       int lowres = 0);
// Tells the demuxer to drop the packets of every stream but these (-1 entries are ignored).
void discardOtherStreams(AVFormatContext &format, std::initializer_list<int> kept);
// FFmpeg's name of the main video stream's codec ("hevc", "vp9"), empty when there is none.
std::string videoCodecName(const AVFormatContext &format);

// Seconds <-> stream ticks, rounding to the nearest tick so that a time read from a frame maps
// back to exactly that frame.
double ticksToSeconds(int64_t ticks, AVRational timeBase);
int64_t secondsToTicks(double seconds, AVRational timeBase);

} // namespace veilcast::media
