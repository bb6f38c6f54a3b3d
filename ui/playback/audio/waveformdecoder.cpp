#include "ui/playback/audio/waveformdecoder.h"

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/timeline/core/abssumblocks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace veilcast::media {

namespace {

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kFromStart = std::numeric_limits<std::int64_t>::min();
// Audio decoders need a little sound before a seek point to rebuild their state (AAC overlaps
// frames); the second half starts this much early and throws the lead-in away.
constexpr double kPrerollSeconds = 0.5;
// Below this the second thread costs more than it saves.
constexpr double kMinSplitSeconds = 20;
// Containers whose seeks land on exact, indexed timestamps, so two halves meet without a gap or
// overlap. Others (raw streams seeked by bitrate) are decoded in one pass.
constexpr std::array<std::string_view, 3> kExactSeekFormats
    = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "wav"};

enum class Fed { More, Done };

// One pass over the first audio stream of a file, feeding its first channel to a block summary.
class AudioStreamReader
{
public:
    static Result<std::unique_ptr<AudioStreamReader>> open(const std::string &path, std::stop_token stop);

    int sampleRate() const { return m_codec->sample_rate; }
    // Samples from the stream's start to its end as the container states it, 0 when unknown.
    std::int64_t statedSamples() const;
    bool seeksExactly() const;

    Status seekBefore(std::int64_t position);
    // Feeds the samples whose position lies in [from, to); stops at `to` or at the end. A later
    // call continues where this one stopped, the crossing frame included.
    Status run(std::int64_t from, std::int64_t to, timeline::AbsSumBlocks &sink);

private:
    explicit AudioStreamReader(std::stop_token stop)
        : m_stop(std::move(stop))
        , m_forwardStop(m_stop, StopFlag{&m_abort})
    {}
    Fed feed(std::int64_t from, std::int64_t to, timeline::AbsSumBlocks &sink);
    std::span<const float> firstChannel();
    Status drainFrames(std::int64_t from, std::int64_t to, timeline::AbsSumBlocks &sink, bool &done);

    // Raises the flag FFmpeg's blocking reads watch when the stop is requested.
    struct StopFlag
    {
        std::atomic<bool> *flag;
        void operator()() const { flag->store(true); }
    };

    std::stop_token m_stop;
    std::atomic<bool> m_abort{false}; // outlives m_format, whose reads check it
    std::stop_callback<StopFlag> m_forwardStop;
    FormatContextPtr m_format;
    CodecContextPtr m_codec;
    FramePtr m_frame = makeFrame();
    PacketPtr m_packet = makePacket();
    AVStream *m_stream = nullptr;
    std::int64_t m_origin = 0;
    std::optional<std::int64_t> m_next; // position the next frame is expected at
    bool m_frameHeld = false;           // m_frame crossed the last `to` and holds unfed samples
    bool m_ended = false;
    bool m_mustStartAtFrom = false; // after a seek: a first frame past `from` means a gap
    std::vector<float> m_scratch;
};

Result<std::unique_ptr<AudioStreamReader>> AudioStreamReader::open(const std::string &path,
                                                                   std::stop_token stop)
{
    std::unique_ptr<AudioStreamReader> reader(new AudioStreamReader(std::move(stop)));
    // The engine's own opening, so a file fails here with the same reason as in the player.
    auto container = openContainer(path, &reader->m_abort);
    if (reader->m_abort)
        return fail(kWaveformCancelled);
    if (auto *error = std::get_if<PlayerError>(&container))
        return fail("Cannot open " + error->message);
    reader->m_format = std::move(std::get<FormatContextPtr>(container));
    auto stream = openBestStream(reader->m_format.get(), AVMEDIA_TYPE_AUDIO, 1);
    if (auto *error = std::get_if<PlayerError>(&stream))
        return fail("Cannot decode the sound of " + path + ": " + error->message);
    OpenedStream &audio = std::get<OpenedStream>(stream);
    if (!audio.present())
        return fail("No audio stream in " + path);
    discardOtherStreams(*reader->m_format, {audio.index});
    reader->m_stream = audio.stream;
    reader->m_codec = std::move(audio.codec);
    const int sampleRate = reader->m_codec->sample_rate;
    if (sampleRate <= 0)
        return fail("The sound of " + path + " has no sample rate");
    if (reader->m_stream->start_time != AV_NOPTS_VALUE)
        reader->m_origin = av_rescale_q(reader->m_stream->start_time, reader->m_stream->time_base,
                                        AVRational{1, sampleRate});
    return reader;
}

std::int64_t AudioStreamReader::statedSamples() const
{
    const AVRational samples{1, sampleRate()};
    if (m_stream->duration > 0)
        return av_rescale_q(m_stream->duration, m_stream->time_base, samples);
    if (m_format->duration > 0)
        return av_rescale_q(m_format->duration, AVRational{1, AV_TIME_BASE}, samples);
    return 0;
}

bool AudioStreamReader::seeksExactly() const
{
    const bool seekable = m_format->pb && (m_format->pb->seekable & AVIO_SEEKABLE_NORMAL);
    const std::string_view name = m_format->iformat->name;
    return seekable
           && std::find(kExactSeekFormats.begin(), kExactSeekFormats.end(), name) != kExactSeekFormats.end();
}

Status AudioStreamReader::seekBefore(std::int64_t position)
{
    const auto preroll = static_cast<std::int64_t>(kPrerollSeconds * sampleRate());
    const std::int64_t target = av_rescale_q(std::max<std::int64_t>(0, position - preroll) + m_origin,
                                             AVRational{1, sampleRate()}, m_stream->time_base);
    if (int code = av_seek_frame(m_format.get(), m_stream->index, target, AVSEEK_FLAG_BACKWARD); code < 0)
        return fail("Cannot seek: " + ffmpegError(code));
    avcodec_flush_buffers(m_codec.get());
    m_next.reset();
    m_frameHeld = false;
    m_ended = false;
    m_mustStartAtFrom = true;
    return ok();
}

std::span<const float> AudioStreamReader::firstChannel()
{
    const AVFrame &frame = *m_frame;
    const auto count = static_cast<std::size_t>(frame.nb_samples);
    const auto format = static_cast<AVSampleFormat>(frame.format);
    if (format == AV_SAMPLE_FMT_FLTP || (format == AV_SAMPLE_FMT_FLT && frame.ch_layout.nb_channels == 1))
        return {reinterpret_cast<const float *>(frame.data[0]), count};
    const std::size_t stride = av_sample_fmt_is_planar(format) ? 1 : std::max(1, frame.ch_layout.nb_channels);
    m_scratch.resize(count);
    auto convert = [&](auto *samples, auto scale) {
        for (std::size_t i = 0; i < count; ++i)
            m_scratch[i] = static_cast<float>(scale(samples[i * stride]));
    };
    switch (format) {
    case AV_SAMPLE_FMT_FLT:
        convert(reinterpret_cast<const float *>(frame.data[0]), [](float v) { return v; });
        break;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
        convert(reinterpret_cast<const double *>(frame.data[0]), [](double v) { return v; });
        break;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
        convert(reinterpret_cast<const std::int16_t *>(frame.data[0]),
                [](std::int16_t v) { return v / 32768.0; });
        break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        convert(reinterpret_cast<const std::int32_t *>(frame.data[0]),
                [](std::int32_t v) { return v / 2147483648.0; });
        break;
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_S64P:
        convert(reinterpret_cast<const std::int64_t *>(frame.data[0]),
                [](std::int64_t v) { return static_cast<double>(v) / 9223372036854775808.0; });
        break;
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
        convert(frame.data[0], [](std::uint8_t v) { return (v - 128) / 128.0; });
        break;
    default:
        m_scratch.clear();
        break;
    }
    return m_scratch;
}

Fed AudioStreamReader::feed(std::int64_t from, std::int64_t to, timeline::AbsSumBlocks &sink)
{
    const std::int64_t count = m_frame->nb_samples;
    std::int64_t position = m_next.value_or(0);
    if (m_frame->best_effort_timestamp != AV_NOPTS_VALUE)
        position
            = av_rescale_q(m_frame->best_effort_timestamp, m_stream->time_base, AVRational{1, sampleRate()})
              - m_origin;
    if (m_frameHeld)
        position = *m_next - count; // the held frame: its position was settled when first seen
    m_next = position + count;
    const std::int64_t begin = std::clamp<std::int64_t>(from == kFromStart ? 0 : from - position, 0, count);
    const std::int64_t end = std::clamp<std::int64_t>(to == kNoLimit ? count : to - position, 0, count);
    if (begin < end) {
        const std::span<const float> samples = firstChannel();
        if (static_cast<std::int64_t>(samples.size()) == count)
            sink.add(samples.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    }
    m_frameHeld = end < count;
    return position + count >= to ? Fed::Done : Fed::More;
}

Status AudioStreamReader::drainFrames(std::int64_t from, std::int64_t to, timeline::AbsSumBlocks &sink,
                                      bool &done)
{
    for (;;) {
        const int code = avcodec_receive_frame(m_codec.get(), m_frame.get());
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return ok();
        if (code < 0)
            return fail("Cannot decode the sound: " + ffmpegError(code));
        if (m_mustStartAtFrom) {
            m_mustStartAtFrom = false;
            const std::int64_t position = m_frame->best_effort_timestamp == AV_NOPTS_VALUE
                                              ? kNoLimit
                                              : av_rescale_q(m_frame->best_effort_timestamp,
                                                             m_stream->time_base, AVRational{1, sampleRate()})
                                                    - m_origin;
            if (position > from)
                return fail("The seek landed after the split point");
        }
        if (feed(from, to, sink) == Fed::Done) {
            done = true;
            return ok();
        }
    }
}

Status AudioStreamReader::run(std::int64_t from, std::int64_t to, timeline::AbsSumBlocks &sink)
{
    bool done = false;
    if (m_frameHeld && feed(from, to, sink) == Fed::Done)
        return ok();
    if (Status drained = drainFrames(from, to, sink, done); !drained || done)
        return drained;
    while (!m_ended) {
        if (m_stop.stop_requested())
            return fail(kWaveformCancelled);
        const int code = av_read_frame(m_format.get(), m_packet.get());
        if (code == AVERROR(EAGAIN))
            continue;
        if (code < 0) {
            if (m_stop.stop_requested())
                return fail(kWaveformCancelled);
            // The end, or a read error: decode what is buffered and summarise what there is.
            m_ended = true;
            avcodec_send_packet(m_codec.get(), nullptr);
        } else {
            const bool ours = m_packet->stream_index == m_stream->index;
            const int sent = ours ? avcodec_send_packet(m_codec.get(), m_packet.get()) : 0;
            av_packet_unref(m_packet.get());
            // A damaged packet is skipped, as players do; the rest of the sound still counts.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return fail("Cannot decode the sound: " + ffmpegError(sent));
        }
        if (Status drained = drainFrames(from, to, sink, done); !drained || done)
            return drained;
    }
    return ok();
}

} // namespace

Result<std::vector<double>> decodeWaveform(const std::string &path, std::stop_token stop,
                                           WaveformOptions options)
{
    // One stop for both halves: the caller's cancel, or a failure of the first half.
    std::stop_source halves;
    std::stop_callback forward(stop, [&halves] { halves.request_stop(); });

    auto opened = AudioStreamReader::open(path, halves.get_token());
    if (!opened)
        return Error{opened.error()};
    AudioStreamReader &first = *opened.value();
    timeline::AbsSumBlocks firstHalf;
    timeline::AbsSumBlocks secondHalf;

    const std::int64_t stated = first.statedSamples();
    const bool split = options.threads >= 2 && first.seeksExactly()
                       && stated > static_cast<std::int64_t>(kMinSplitSeconds * first.sampleRate());
    std::size_t parts = 1;
    if (!split) {
        if (Status done = first.run(kFromStart, kNoLimit, firstHalf); !done)
            return Error{done.error()};
    } else {
        const std::int64_t middle = stated / 2;
        Status second = fail("not run");
        std::jthread worker([&] {
            auto reader = AudioStreamReader::open(path, halves.get_token());
            if (!reader) {
                second = Error{reader.error()};
                return;
            }
            second = reader.value()->seekBefore(middle);
            if (second)
                second = reader.value()->run(middle, kNoLimit, secondHalf);
        });
        Status done = first.run(kFromStart, middle, firstHalf);
        if (!done)
            halves.request_stop();
        worker.join();
        if (stop.stop_requested())
            return fail(kWaveformCancelled);
        if (!done)
            return Error{done.error()};
        if (second) {
            parts = 2;
        } else if (Status rest = first.run(middle, kNoLimit, firstHalf); !rest) {
            // The second half could not be read on its own: finish in one pass.
            return Error{rest.error()};
        }
    }
    if (stop.stop_requested())
        return fail(kWaveformCancelled);
    const std::uint64_t total = firstHalf.sampleCount() + (parts == 2 ? secondHalf.sampleCount() : 0);
    if (total == 0)
        return fail("No sound could be decoded from " + path);
    if (total < options.buckets)
        return fail("The sound of " + path + " is too short for a waveform");
    const timeline::AbsSumBlocks *halvesInOrder[] = {&firstHalf, &secondHalf};
    return timeline::peaksFromBlocks(std::span(halvesInOrder, parts), options.buckets);
}

std::uint64_t WaveformWorker::request(std::string path, Callback done, WaveformOptions options)
{
    cancel();
    const std::uint64_t id = ++m_lastRequest;
    m_thread
        = std::jthread([path = std::move(path), done = std::move(done), options, id](std::stop_token stop) {
              auto peaks = decodeWaveform(path, stop, options);
              if (!stop.stop_requested())
                  done(id, std::move(peaks));
          });
    return id;
}

void WaveformWorker::cancel()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

} // namespace veilcast::media
