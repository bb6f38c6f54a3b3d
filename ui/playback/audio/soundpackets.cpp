#include "ui/playback/audio/soundpackets.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace veilcast::media {

namespace {

// The demuxer family whose index gives every sample's place in the file, read as it is stored.
constexpr std::string_view kMovFamily = "mov,mp4,m4a,3gp,3g2,mj2";
// A bigger packet is no compressed sound: such a file goes through the demuxer, which reads a
// packet as far as the file really has it instead of trusting the size up front.
constexpr int kMaxIndexedPacket = 8 << 20;

struct PoolDeleter
{
    void operator()(AVBufferPool *pool) const { av_buffer_pool_uninit(&pool); }
};
struct InputDeleter
{
    void operator()(AVIOContext *file) const { avio_closep(&file); }
};
using InputPtr = std::unique_ptr<AVIOContext, InputDeleter>;

int interruptCallback(void *opaque)
{
    const auto *abort = static_cast<const std::atomic<bool> *>(opaque);
    return abort && abort->load(std::memory_order_relaxed) ? 1 : 0;
}

const AVIndexEntry &entryAt(const AVStream &stream, int index)
{
    // The lookup only reads the index; FFmpeg's signature predates const streams.
    return *avformat_index_get_entry(const_cast<AVStream *>(&stream), index);
}

// The largest packet the index lists; -1 when an entry does not say where in the file it lies.
int largestPacket(const AVStream &stream)
{
    int largest = 0;
    const int count = avformat_index_get_entries_count(&stream);
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry &entry = entryAt(stream, i);
        if (entry.pos < 0)
            return -1;
        largest = std::max(largest, entry.size);
    }
    return largest;
}

class DemuxedPackets final : public SoundPackets
{
public:
    DemuxedPackets(AVFormatContext &format, AVStream &stream)
        : m_format(format)
        , m_stream(stream)
    {}

    int read(AVPacket &packet) override
    {
        for (;;) {
            const int code = av_read_frame(&m_format, &packet);
            if (code < 0 || packet.stream_index == m_stream.index)
                return code;
            av_packet_unref(&packet);
        }
    }

    int seekBefore(std::int64_t timestamp) override
    {
        return av_seek_frame(&m_format, m_stream.index, timestamp, AVSEEK_FLAG_BACKWARD);
    }

private:
    AVFormatContext &m_format;
    AVStream &m_stream;
};

class IndexedPackets final : public SoundPackets
{
public:
    IndexedPackets(AVStream &stream, AVIOContext &file, InputPtr owned)
        : m_stream(stream)
        , m_file(file)
        , m_owned(std::move(owned))
        , m_count(avformat_index_get_entries_count(&stream))
        , m_pool(av_buffer_pool_init(
              static_cast<std::size_t>(largestPacket(stream)) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr))
    {}

    bool valid() const { return m_pool != nullptr; }

    int read(AVPacket &packet) override
    {
        // An empty entry would read as the end of the stream to the decoder.
        while (m_next < m_count && entryAt(m_stream, m_next).size == 0)
            ++m_next;
        if (m_next >= m_count)
            return AVERROR_EOF;
        const AVIndexEntry &entry = entryAt(m_stream, m_next);
        if (avio_tell(&m_file) != entry.pos) {
            if (const std::int64_t moved = avio_seek(&m_file, entry.pos, SEEK_SET); moved < 0)
                return static_cast<int>(moved);
        }
        AVBufferRef *buffer = av_buffer_pool_get(m_pool.get());
        if (!buffer)
            return AVERROR(ENOMEM);
        const int got = avio_read(&m_file, buffer->data, entry.size);
        if (got != entry.size) {
            av_buffer_unref(&buffer);
            return got < 0 ? got : AVERROR_EOF; // the file ends before its index says
        }
        std::memset(buffer->data + entry.size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        packet.buf = buffer;
        packet.data = buffer->data;
        packet.size = entry.size;
        packet.pts = entry.timestamp;
        packet.dts = entry.timestamp;
        packet.pos = entry.pos;
        packet.stream_index = m_stream.index;
        // As the demuxer marks them: the lead-in an edit list cuts is decoded but not shown.
        packet.flags = ((entry.flags & AVINDEX_KEYFRAME) ? AV_PKT_FLAG_KEY : 0)
                       | ((entry.flags & AVINDEX_DISCARD_FRAME) ? AV_PKT_FLAG_DISCARD : 0);
        ++m_next;
        return 0;
    }

    int seekBefore(std::int64_t timestamp) override
    {
        const int found = av_index_search_timestamp(&m_stream, timestamp, AVSEEK_FLAG_BACKWARD);
        m_next = std::max(0, found);
        return 0;
    }

private:
    AVStream &m_stream;
    AVIOContext &m_file;
    InputPtr m_owned; // m_file when the reader has a file of its own
    int m_count;
    int m_next = 0;
    std::unique_ptr<AVBufferPool, PoolDeleter> m_pool;
};

Result<std::unique_ptr<SoundPackets>> makeIndexed(AVStream &stream, AVIOContext &file, InputPtr owned)
{
    auto packets = std::make_unique<IndexedPackets>(stream, file, std::move(owned));
    if (!packets->valid())
        return fail("out of memory");
    return std::unique_ptr<SoundPackets>(std::move(packets));
}

} // namespace

std::unique_ptr<SoundPackets> demuxedPackets(AVFormatContext &format, AVStream &stream)
{
    return std::make_unique<DemuxedPackets>(format, stream);
}

bool indexListsEveryPacket(const AVFormatContext &format, const AVStream &stream)
{
    if (!format.iformat || format.iformat->name != kMovFamily || stream.duration <= 0)
        return false;
    // Encrypted samples are decrypted by the demuxer's reading.
    if (av_stream_get_side_data(&stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr))
        return false;
    const int count = avformat_index_get_entries_count(&stream);
    const int largest = largestPacket(stream);
    if (count < 2 || largest < 0 || largest > kMaxIndexedPacket)
        return false;
    // A fragmented file with a segment index has its fragments read as the demuxer reaches them:
    // its index, as opened, stops short of the stream's end.
    const AVIndexEntry &last = entryAt(stream, count - 1);
    const AVIndexEntry &beforeLast = entryAt(stream, count - 2);
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    return last.timestamp + (last.timestamp - beforeLast.timestamp) >= start + stream.duration;
}

Result<std::unique_ptr<SoundPackets>> indexedPackets(AVStream &stream, AVIOContext &file)
{
    return makeIndexed(stream, file, nullptr);
}

Result<std::unique_ptr<SoundPackets>> indexedPackets(AVStream &stream, const std::string &path,
                                                     const std::atomic<bool> *abort)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const AVIOInterruptCB interrupt{interruptCallback, const_cast<std::atomic<bool> *>(abort)};
    const std::string literal = "file:" + path;
    AVIOContext *raw = nullptr;
    const int code = avio_open2(&raw, literal.c_str(), AVIO_FLAG_READ, &interrupt, &options);
    av_dict_free(&options);
    if (code < 0)
        return fail(path + ": " + ffmpegError(code));
    InputPtr owned(raw);
    return makeIndexed(stream, *raw, std::move(owned));
}

} // namespace veilcast::media
