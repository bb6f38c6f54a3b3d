#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace veilcast::media {

// Shares the chunks of a sound (equal stretches, numbered from its start) between two readers
// decoding it at once. The front reader reads on from the start and never seeks: each of its
// claims continues where the one before ended. The back reader takes stretches from the end,
// seeking to each. Each claim is an eighth of what is left unclaimed (at least one chunk), so
// few seeks are paid and the last claims, where the two meet, are single chunks: the two readers
// finish within about one chunk's decoding of each other, and a reader slowed down (another
// process on its core) holds up the other by no more than its current claim.
//
// Every call is safe from either reader's thread.
class ChunkClaims
{
public:
    // Chunks [first, end).
    struct Stretch
    {
        std::size_t first = 0;
        std::size_t end = 0;
        bool operator==(const Stretch &) const = default;
    };

    explicit ChunkClaims(std::size_t chunks)
        : m_back(chunks)
    {}

    // The front reader's next stretch, starting where its last one ended; none once every chunk
    // is claimed and the back reader can no longer hand one back. Waits while the back reader is
    // still reading a stretch it might hand back.
    std::optional<Stretch> claimFront();
    // The back reader's next stretch (its last one read through); none when nothing is left.
    std::optional<Stretch> claimBack();
    // The back reader could not read `stretch`, the last it claimed: the front reader reads it
    // instead, and the back reader claims no more.
    void giveBack(Stretch stretch);
    // The back reader claims no more (done, failed to start, or stopped).
    void endBack();

private:
    std::optional<Stretch> take(bool front);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // All below guarded by m_mutex. Chunks [m_front, m_back) are unclaimed.
    std::size_t m_front = 0;
    std::size_t m_back;
    bool m_backReading = false; // the back reader holds a stretch it has not read through yet
    bool m_backEnded = false;
};

} // namespace veilcast::media
