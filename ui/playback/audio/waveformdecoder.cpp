#include "ui/playback/audio/waveformdecoder.h"

#include "ui/playback/audio/chunkclaims.h"
#include "ui/playback/audio/soundframebuffers.h"
#include "ui/playback/audio/soundpackets.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/timeline/core/abssumblocks.h"
#include "ui/timeline/core/livewaveform.h"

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
// frames); a reader that seeks starts this much early and throws the lead-in away.
constexpr double kPrerollSeconds = 0.5;
// Below this the second thread costs more than it saves.
constexpr double kMinSplitSeconds = 20;
// Containers whose seeks land on exact, indexed timestamps, so the readers' stretches meet without
// a gap or overlap. Others (raw streams seeked by bitrate) are decoded in one pass.
constexpr std::array<std::string_view, 3> kExactSeekFormats
    = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "wav"};

enum class Fed { More, Done };

// Which channels a reader hands on: the summary reads the first, the live waveform all of them.
enum class Channels { First, All };

// Where a reader's sound goes: the frames of one decoded frame, one array per channel.
using SoundSink = std::function<void(std::span<const float *const> channels, std::size_t frames)>;

// One pass over the first audio stream of a file, handing its samples, as floats, to a sink.
class AudioStreamReader
{
public:
    static Result<std::unique_ptr<AudioStreamReader>> open(const std::string &path, std::stop_token stop,
                                                           Channels channels);
    // A second reader of the same sound, with a decoder and a file position of its own, that reads
    // through this reader's packet index instead of opening and indexing the file again; null when
    // the container's index does not list every packet. This reader must outlive it.
    Result<std::unique_ptr<AudioStreamReader>> companion(const std::string &path, std::stop_token stop) const;

    int sampleRate() const { return m_codec->sample_rate; }
    // Samples from the stream's start to its end as the container states it, 0 when unknown.
    std::int64_t statedSamples() const;
    bool seeksExactly() const;

    Status seekBefore(std::int64_t position);
    // Feeds the samples whose position lies in [from, to); stops at `to` or at the end. A later
    // call continues where this one stopped, the crossing frame included.
    Status run(std::int64_t from, std::int64_t to, const SoundSink &sink);

private:
    AudioStreamReader(std::stop_token stop, Channels channels)
        : m_stop(std::move(stop))
        , m_forwardStop(m_stop, StopFlag{&m_abort})
        , m_channelUse(channels)
    {}
    Fed feed(std::int64_t from, std::int64_t to, const SoundSink &sink);
    // The held frame's channels as floats; empty for a sample format it cannot read.
    std::span<const float *const> channels();
    std::span<const float> channel(int index);
    Status drainFrames(std::int64_t from, std::int64_t to, const SoundSink &sink, bool &done);
    // Reads through the index where it lists every packet, else through the demuxer.
    Status choosePackets(const std::string &path);

    // Raises the flag FFmpeg's blocking reads watch when the stop is requested.
    struct StopFlag
    {
        std::atomic<bool> *flag;
        void operator()() const { flag->store(true); }
    };

    std::stop_token m_stop;
    std::atomic<bool> m_abort{false}; // outlives m_format, whose reads check it
    std::stop_callback<StopFlag> m_forwardStop;
    FormatContextPtr m_ownFormat;        // null for a companion, which reads its first's
    AVFormatContext *m_format = nullptr; // the container and its index
    std::unique_ptr<SoundPackets> m_packets;
    bool m_indexed = false;           // m_packets reads through the index, not the demuxer
    SoundFrameBuffers m_frameBuffers; // outlives m_codec, which takes its frames from it
    CodecContextPtr m_codec;
    FramePtr m_frame = makeFrame();
    PacketPtr m_packet = makePacket();
    AVStream *m_stream = nullptr;
    std::int64_t m_origin = 0;
    std::optional<std::int64_t> m_next; // position the next frame is expected at
    bool m_frameHeld = false;           // m_frame crossed the last `to` and holds unfed samples
    bool m_ended = false;
    bool m_mustStartAtFrom = false; // after a seek: a first frame past `from` means a gap
    Channels m_channelUse;
    std::vector<std::vector<float>> m_scratch; // per channel, for formats other than float
    std::vector<const float *> m_channels;
    std::vector<const float *> m_window; // m_channels from the first frame handed on
};

Result<std::unique_ptr<AudioStreamReader>> AudioStreamReader::open(const std::string &path,
                                                                   std::stop_token stop, Channels channels)
{
    std::unique_ptr<AudioStreamReader> reader(new AudioStreamReader(std::move(stop), channels));
    // The engine's own opening, so a file fails here with the same reason as in the player; only
    // the sound is probed.
    auto container = openContainer(path, &reader->m_abort, AVMEDIA_TYPE_AUDIO);
    if (reader->m_abort)
        return fail(kWaveformCancelled);
    if (auto *error = std::get_if<PlayerError>(&container))
        return fail("Cannot open " + error->message);
    reader->m_ownFormat = std::move(std::get<FormatContextPtr>(container));
    reader->m_format = reader->m_ownFormat.get();
    auto stream = openBestStream(reader->m_format, AVMEDIA_TYPE_AUDIO, 1);
    if (auto *error = std::get_if<PlayerError>(&stream))
        return fail("Cannot decode the sound of " + path + ": " + error->message);
    OpenedStream &audio = std::get<OpenedStream>(stream);
    if (!audio.present())
        return fail("No audio stream in " + path);
    discardOtherStreams(*reader->m_format, {audio.index});
    reader->m_stream = audio.stream;
    reader->m_codec = std::move(audio.codec);
    reader->m_frameBuffers.attach(*reader->m_codec);
    const int sampleRate = reader->m_codec->sample_rate;
    if (sampleRate <= 0)
        return fail("The sound of " + path + " has no sample rate");
    if (reader->m_stream->start_time != AV_NOPTS_VALUE)
        reader->m_origin = av_rescale_q(reader->m_stream->start_time, reader->m_stream->time_base,
                                        AVRational{1, sampleRate});
    if (Status chosen = reader->choosePackets(path); !chosen)
        return Error{chosen.error()};
    return reader;
}

Status AudioStreamReader::choosePackets(const std::string &path)
{
    m_indexed = m_format->pb && indexListsEveryPacket(*m_format, *m_stream);
    if (!m_indexed) {
        m_packets = demuxedPackets(*m_format, *m_stream);
        return ok();
    }
    // The first reader takes the container's own file, which the demuxer no longer reads; a
    // companion opens the file again, without its index.
    auto packets
        = m_ownFormat ? indexedPackets(*m_stream, *m_format->pb) : indexedPackets(*m_stream, path, &m_abort);
    if (!packets)
        return fail("Cannot open " + packets.error());
    m_packets = std::move(packets).value();
    return ok();
}

Result<std::unique_ptr<AudioStreamReader>> AudioStreamReader::companion(const std::string &path,
                                                                        std::stop_token stop) const
{
    if (!m_indexed)
        return std::unique_ptr<AudioStreamReader>();
    std::unique_ptr<AudioStreamReader> reader(new AudioStreamReader(std::move(stop), m_channelUse));
    reader->m_format = m_format;
    auto stream = openBestStream(m_format, AVMEDIA_TYPE_AUDIO, 1);
    if (auto *error = std::get_if<PlayerError>(&stream))
        return fail("Cannot decode the sound of " + path + ": " + error->message);
    OpenedStream &audio = std::get<OpenedStream>(stream);
    if (audio.stream != m_stream)
        return fail("Cannot decode the sound of " + path + ": the audio stream changed");
    reader->m_stream = m_stream;
    reader->m_codec = std::move(audio.codec);
    reader->m_frameBuffers.attach(*reader->m_codec);
    reader->m_origin = m_origin;
    if (Status chosen = reader->choosePackets(path); !chosen)
        return Error{chosen.error()};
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
    if (m_indexed)
        return true; // every packet is found by its own timestamp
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
    if (int code = m_packets->seekBefore(target); code < 0)
        return fail("Cannot seek: " + ffmpegError(code));
    avcodec_flush_buffers(m_codec.get());
    m_next.reset();
    m_frameHeld = false;
    m_ended = false;
    m_mustStartAtFrom = true;
    return ok();
}

std::span<const float *const> AudioStreamReader::channels()
{
    const int count = m_channelUse == Channels::All ? std::max(1, m_frame->ch_layout.nb_channels) : 1;
    m_scratch.resize(static_cast<std::size_t>(count));
    m_channels.clear();
    for (int c = 0; c < count; ++c) {
        const std::span<const float> samples = channel(c);
        if (samples.size() != static_cast<std::size_t>(m_frame->nb_samples))
            return {};
        m_channels.push_back(samples.data());
    }
    return m_channels;
}

std::span<const float> AudioStreamReader::channel(int index)
{
    const AVFrame &frame = *m_frame;
    const auto count = static_cast<std::size_t>(frame.nb_samples);
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channelCount = std::max(1, frame.ch_layout.nb_channels);
    const bool planar = av_sample_fmt_is_planar(format);
    if (format == AV_SAMPLE_FMT_FLTP || (format == AV_SAMPLE_FMT_FLT && channelCount == 1))
        return {reinterpret_cast<const float *>(frame.extended_data[planar ? index : 0]), count};
    const std::size_t stride = planar ? 1 : static_cast<std::size_t>(channelCount);
    const std::uint8_t *base = planar ? frame.extended_data[index]
                                      : frame.extended_data[0] + index * av_get_bytes_per_sample(format);
    std::vector<float> &scratch = m_scratch[static_cast<std::size_t>(index)];
    scratch.resize(count);
    auto convert = [&](auto *samples, auto scale) {
        for (std::size_t i = 0; i < count; ++i)
            scratch[i] = static_cast<float>(scale(samples[i * stride]));
    };
    switch (format) {
    case AV_SAMPLE_FMT_FLT:
        convert(reinterpret_cast<const float *>(base), [](float v) { return v; });
        break;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
        convert(reinterpret_cast<const double *>(base), [](double v) { return v; });
        break;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
        convert(reinterpret_cast<const std::int16_t *>(base), [](std::int16_t v) { return v / 32768.0; });
        break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        convert(reinterpret_cast<const std::int32_t *>(base),
                [](std::int32_t v) { return v / 2147483648.0; });
        break;
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_S64P:
        convert(reinterpret_cast<const std::int64_t *>(base),
                [](std::int64_t v) { return static_cast<double>(v) / 9223372036854775808.0; });
        break;
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
        convert(base, [](std::uint8_t v) { return (v - 128) / 128.0; });
        break;
    default:
        scratch.clear();
        break;
    }
    return scratch;
}

Fed AudioStreamReader::feed(std::int64_t from, std::int64_t to, const SoundSink &sink)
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
        const std::span<const float *const> samples = channels();
        m_window.clear();
        for (const float *channel : samples)
            m_window.push_back(channel + begin);
        if (!m_window.empty())
            sink(m_window, static_cast<std::size_t>(end - begin));
    }
    m_frameHeld = end < count;
    return position + count >= to ? Fed::Done : Fed::More;
}

Status AudioStreamReader::drainFrames(std::int64_t from, std::int64_t to, const SoundSink &sink, bool &done)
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

Status AudioStreamReader::run(std::int64_t from, std::int64_t to, const SoundSink &sink)
{
    // The index also lists the lead-in an edit list cuts (encoder priming), which the demuxer's
    // reading trims: nothing before the stream's start is sound.
    if (m_indexed && from == kFromStart)
        from = 0;
    bool done = false;
    if (m_frameHeld && feed(from, to, sink) == Fed::Done)
        return ok();
    if (Status drained = drainFrames(from, to, sink, done); !drained || done)
        return drained;
    while (!m_ended) {
        if (m_stop.stop_requested())
            return fail(kWaveformCancelled);
        const int code = m_packets->read(*m_packet);
        if (code == AVERROR(EAGAIN))
            continue;
        if (code < 0) {
            if (m_stop.stop_requested())
                return fail(kWaveformCancelled);
            // The end, or a read error: decode what is buffered and summarise what there is.
            m_ended = true;
            avcodec_send_packet(m_codec.get(), nullptr);
        } else {
            const int sent = avcodec_send_packet(m_codec.get(), m_packet.get());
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

// Asks a background decode to stop and waits for it.
void stopAndJoin(std::jthread &thread)
{
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
}

// Where the parts of one decode go: part i starts at chunk i of the sound. The parts started
// are fed in any order, from two threads; each covers the stretch up to the next part started
// (the last, to the sound's end).
class SoundParts
{
public:
    virtual ~SoundParts() = default;
    // `parts`: how many chunks the sound is cut into, so how many parts can start at most.
    virtual void begin(int sampleRate, std::int64_t statedFrames, std::size_t parts) = 0;
    // Parts start on multiples of this many frames, so that the blocks each part sums line up
    // with those of a single pass over the sound.
    virtual std::int64_t grain(std::int64_t statedFrames) const = 0;
    // `frames` is the part's length as stated (0 when unknown): room is made for it up front. The
    // `last` part runs on to the sound's end, which can lie beyond the stated length.
    virtual void startPart(std::size_t part, std::int64_t firstFrame, std::int64_t frames, bool last) = 0;
    // The part could not be read; a part before it goes on through its stretch instead.
    virtual void dropPart(std::size_t part) = 0;
    virtual void add(std::size_t part, std::span<const float *const> channels, std::size_t frames) = 0;
};

// How many chunks a sound of `seconds` is cut into when two readers share it: enough that the
// last claims, where the readers meet, are short; few enough that a chunk is long against the
// back reader's lead-in at each seek.
std::size_t chunkCount(double seconds)
{
    constexpr double kMinChunkSeconds = 4;
    constexpr std::size_t kMaxChunks = 128;
    return std::clamp<std::size_t>(static_cast<std::size_t>(seconds / kMinChunkSeconds), 2, kMaxChunks);
}

// Decodes the sound of `path` into `sink`. Where the container seeks exactly and the sound is long
// enough to gain from it, two readers share it chunk by chunk (see ChunkClaims): this thread reads
// on from the start, a second one takes stretches from the end.
Status decodeInParts(const std::string &path, std::stop_token stop, int threads, Channels channels,
                     SoundParts &sink)
{
    // One stop for both readers: the caller's cancel, or a failure of the front reader.
    std::stop_source readers;
    std::stop_callback forward(stop, [&readers] { readers.request_stop(); });
    auto into = [&sink](std::size_t part) {
        return SoundSink([&sink, part](std::span<const float *const> samples, std::size_t frames) {
            sink.add(part, samples, frames);
        });
    };

    auto opened = AudioStreamReader::open(path, readers.get_token(), channels);
    if (!opened)
        return Error{opened.error()};
    AudioStreamReader &first = *opened.value();
    const std::int64_t stated = first.statedSamples();
    const bool split = threads >= 2 && first.seeksExactly()
                       && stated > static_cast<std::int64_t>(kMinSplitSeconds * first.sampleRate());
    if (!split) {
        sink.begin(first.sampleRate(), stated, 1);
        sink.startPart(0, 0, stated, true);
        return first.run(kFromStart, kNoLimit, into(0));
    }
    const std::size_t chunks = chunkCount(static_cast<double>(stated) / first.sampleRate());
    const std::int64_t grain = std::max<std::int64_t>(1, sink.grain(stated));
    auto chunkStart = [&](std::size_t chunk) {
        const auto at = static_cast<std::int64_t>(static_cast<double>(stated) * static_cast<double>(chunk)
                                                  / static_cast<double>(chunks));
        return at / grain * grain;
    };
    auto chunkEnd = [&](std::size_t chunk) {
        return chunk == chunks ? kNoLimit : chunkStart(chunk);
    };
    auto stretchLength = [&](const ChunkClaims::Stretch &stretch) {
        return chunkStart(stretch.end) - chunkStart(stretch.first);
    };
    sink.begin(first.sampleRate(), stated, chunks);
    ChunkClaims claims(chunks);

    std::jthread back([&] {
        // However it ends, the front reader must not wait for it any longer.
        struct EndBack
        {
            ChunkClaims &claims;
            ~EndBack() { claims.endBack(); }
        } endBack{claims};
        // Where the container's index lists every packet this reader reads through it (one index
        // in memory, as for a single pass); otherwise it opens the file on its own. A reader that
        // cannot be made leaves the whole sound to the front reader, as does one that fails.
        // Made here rather than before this thread starts: the front reader is decoding meanwhile.
        auto shared = first.companion(path, readers.get_token());
        auto reader = !shared || shared.value()
                          ? std::move(shared)
                          : AudioStreamReader::open(path, readers.get_token(), channels);
        if (!reader)
            return;
        while (auto stretch = claims.claimBack()) {
            const std::int64_t from = chunkStart(stretch->first);
            Status read = reader.value()->seekBefore(from);
            if (read) {
                sink.startPart(stretch->first, from, stretchLength(*stretch), stretch->end == chunks);
                read = reader.value()->run(from, chunkEnd(stretch->end), into(stretch->first));
            }
            if (!read) {
                sink.dropPart(stretch->first);
                claims.giveBack(*stretch);
                return;
            }
        }
    });
    Status done = ok();
    while (done) {
        const auto stretch = claims.claimFront();
        if (!stretch)
            break;
        sink.startPart(stretch->first, chunkStart(stretch->first), stretchLength(*stretch),
                       stretch->end == chunks);
        done = first.run(stretch->first == 0 ? kFromStart : chunkStart(stretch->first),
                         chunkEnd(stretch->end), into(stretch->first));
    }
    if (!done)
        readers.request_stop();
    back.join();
    if (stop.stop_requested())
        return fail(kWaveformCancelled);
    return done;
}

// The first channel's block sums of each part, for the fixed summary.
class BlockParts final : public SoundParts
{
public:
    void begin(int, std::int64_t statedFrames, std::size_t parts) override
    {
        m_stated = statedFrames;
        m_parts.resize(parts);
    }
    // The blocks of a sound decoded in parts: as long as those of two halves of it, each summed in
    // kHalfBlocks blocks, always were (a power of two, as AbsSumBlocks makes them).
    std::int64_t grain(std::int64_t statedFrames) const override
    {
        std::int64_t block = 1;
        while (block * 2 * static_cast<std::int64_t>(kHalfBlocks) < statedFrames)
            block *= 2;
        return block;
    }
    // Made when its part starts, with room for its stated length in blocks of that size and some
    // more, so that its blocks never have to grow: a part can hold a few more frames than stated
    // where timestamps are rounded (Matroska's milliseconds), and coded sound often runs on past
    // its stated end. Together the parts hold about as many blocks as two halves, whatever their
    // number.
    // The blocks have that size from the start, so each block's sum is the same whichever reader
    // read it: the levels do not depend on how the two readers happened to share the sound.
    void startPart(std::size_t part, std::int64_t, std::int64_t frames, bool last) override
    {
        if (m_parts.size() == 1 || frames <= 0) {
            m_parts[part].emplace(kHalfBlocks);
            return;
        }
        const std::int64_t block = grain(m_stated);
        const std::int64_t room = frames + frames / (last ? 4 : 16);
        auto blocks = static_cast<std::size_t>((room + block - 1) / block);
        blocks += blocks % 2; // AbsSumBlocks keeps an even number
        m_parts[part].emplace(std::max<std::size_t>(2, blocks), static_cast<std::uint64_t>(block));
    }
    void dropPart(std::size_t part) override { m_parts[part].reset(); }
    void add(std::size_t part, std::span<const float *const> channels, std::size_t frames) override
    {
        m_parts[part]->add({channels.front(), frames});
    }
    // The parts fed, in the order of the sound.
    std::vector<const timeline::AbsSumBlocks *> inOrder() const
    {
        std::vector<const timeline::AbsSumBlocks *> parts;
        for (const auto &part : m_parts) {
            if (part)
                parts.push_back(&*part);
        }
        return parts;
    }

private:
    static constexpr std::size_t kHalfBlocks = std::size_t{1} << 17;
    std::int64_t m_stated = 0;
    std::vector<std::optional<timeline::AbsSumBlocks>> m_parts;
};

// Every channel into the live waveform the interface reads while this runs.
class LiveParts final : public SoundParts
{
public:
    explicit LiveParts(timeline::LiveWaveform &waveform)
        : m_waveform(waveform)
    {}
    void begin(int sampleRate, std::int64_t statedFrames, std::size_t parts) override
    {
        m_waveform.begin(sampleRate, static_cast<std::uint64_t>(std::max<std::int64_t>(0, statedFrames)),
                         parts);
    }
    // The waveform's finest blocks: a part starting on one of their edges reads exactly.
    std::int64_t grain(std::int64_t) const override
    {
        return static_cast<std::int64_t>(m_waveform.baseBlock());
    }
    void startPart(std::size_t part, std::int64_t firstFrame, std::int64_t frames, bool) override
    {
        m_waveform.startPart(part, static_cast<std::uint64_t>(firstFrame),
                             static_cast<std::uint64_t>(std::max<std::int64_t>(0, frames)));
    }
    void dropPart(std::size_t part) override { m_waveform.dropPart(part); }
    void add(std::size_t part, std::span<const float *const> channels, std::size_t frames) override
    {
        m_waveform.addPlanar(part, channels, frames);
        m_fed.fetch_add(frames, std::memory_order_relaxed);
    }
    std::uint64_t framesFed() const { return m_fed.load(std::memory_order_relaxed); }

private:
    timeline::LiveWaveform &m_waveform;
    std::atomic<std::uint64_t> m_fed{0}; // both decoding threads add to it
};

} // namespace

Result<std::vector<double>> decodeWaveform(const std::string &path, std::stop_token stop,
                                           WaveformOptions options)
{
    BlockParts parts;
    if (Status decoded = decodeInParts(path, stop, options.threads, Channels::First, parts); !decoded)
        return Error{decoded.error()};
    if (stop.stop_requested())
        return fail(kWaveformCancelled);
    const std::vector<const timeline::AbsSumBlocks *> inOrder = parts.inOrder();
    std::uint64_t total = 0;
    for (const timeline::AbsSumBlocks *part : inOrder)
        total += part->sampleCount();
    if (total == 0)
        return fail("No sound could be decoded from " + path);
    if (total < options.buckets)
        return fail("The sound of " + path + " is too short for a waveform");
    return timeline::peaksFromBlocks(inOrder, options.buckets);
}

Status fillLiveWaveform(const std::string &path, timeline::LiveWaveform &waveform, std::stop_token stop,
                        int threads)
{
    LiveParts parts(waveform);
    auto decoded = decodeInParts(path, stop, threads, Channels::All, parts);
    if (decoded && stop.stop_requested())
        decoded = fail(kWaveformCancelled);
    if (decoded && parts.framesFed() == 0)
        decoded = fail("No sound could be decoded from " + path);
    waveform.finish(decoded ? timeline::LiveWaveform::State::Done : timeline::LiveWaveform::State::Failed);
    if (!decoded)
        return Error{decoded.error()};
    return ok();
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
    stopAndJoin(m_thread);
}

std::shared_ptr<const timeline::LiveWaveform> LiveWaveformWorker::start(std::string path, int threads)
{
    cancel();
    auto waveform = std::make_shared<timeline::LiveWaveform>();
    m_thread = std::jthread([path = std::move(path), waveform, threads](std::stop_token stop) {
        // A failure, a cancel included, ends the waveform as Failed: the lane shows the placeholder.
        (void)fillLiveWaveform(path, *waveform, stop, threads);
    });
    return waveform;
}

void LiveWaveformWorker::cancel()
{
    stopAndJoin(m_thread);
}

} // namespace veilcast::media
