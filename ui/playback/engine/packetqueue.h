#pragma once

#include "ui/playback/engine/ffmpeg.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace veilcast::media {

// One entry from the demuxer to a decoder; `serial` tells the decoder which seek it belongs to.
// Without a packet it is a marker: the end of the stream for its serial or, with `jumpTo`, a jump
// over a skip (what follows was read from the landing on, and may start before it).
struct QueuedPacket
{
    PacketPtr packet;
    int serial = 0;
    double seekTarget = 0; // media seconds the decoder must reach first (for this serial)
    std::optional<double> jumpTo;
    bool endOfStream() const { return !packet && !jumpTo; }
    bool isJump() const { return !packet && jumpTo.has_value(); }
};

// Bounded in bytes and packets so the demuxer cannot run away from slow decoders.
class PacketQueue
{
public:
    explicit PacketQueue(std::size_t maxPackets)
        : m_maxPackets(maxPackets)
    {}

    // Producer side; false when the queue was aborted.
    bool push(QueuedPacket item);
    bool full() const;
    std::size_t size() const;

    // Consumer side: waits for an entry; empty when aborted.
    std::optional<QueuedPacket> pop();

    void clear();
    void abort();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QueuedPacket> m_items; // guarded by m_mutex
    bool m_aborted = false;           // guarded by m_mutex
    const std::size_t m_maxPackets;
};

} // namespace veilcast::media
