/*
 * Implements the stamped stereo ring. The constructor sizes it; write copies a block in around the
 * wrap and records its stamp; discardAll moves the skip marks up to the write marks; read finds
 * the stamp covering the read position and hands out frames up to the next stamp. Positions grow
 * without bound and are masked to find a slot, and the stamp in use stays counted as live, so the
 * writer never overwrites it.
 */
#include "ui/playback/engine/audioring.h"
#include "ui/playback/dsp/audiosource.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace veilcast::media {

// A request for 1000 frames gives 1024 (mask 1023); anything under 64 gives 64.
AudioRing::AudioRing(std::size_t capacityFrames, std::size_t stampSlots)
    : m_mask(std::bit_ceil(std::max<std::size_t>(capacityFrames, 64)) - 1)
    , m_samples((m_mask + 1) * kChannels)
    , m_stamps(stampSlots)
{}

std::size_t AudioRing::bufferedFrames() const noexcept
{
    std::uint64_t write = m_write.load(std::memory_order_acquire);
    // Frames before a discard mark count as gone even before the reader has moved past them.
    std::uint64_t start
        = std::max(m_read.load(std::memory_order_acquire), m_discardBefore.load(std::memory_order_relaxed));
    return write > start ? static_cast<std::size_t>(write - start) : 0;
}

bool AudioRing::write(const float *interleaved, std::size_t frames, double mediaSeconds, double rate,
                      int serial)
{
    if (frames == 0)
        return true;
    if (frames > capacityFrames() - bufferedFrames())
        return false;
    std::uint64_t stampWrite = m_stampWrite.load(std::memory_order_relaxed);
    std::uint64_t stampStart = std::max(m_stampRead.load(std::memory_order_acquire),
                                        m_stampDiscard.load(std::memory_order_relaxed));
    // The stamps from the one in use to the newest, plus the new one, must stay below the slot
    // count.
    if (stampWrite - stampStart + 1 >= m_stamps.size())
        return false;

    std::uint64_t write = m_write.load(std::memory_order_relaxed);
    m_stamps[stampWrite % m_stamps.size()] = Stamp{write, mediaSeconds, rate, serial};
    std::size_t offset = static_cast<std::size_t>(write & m_mask);
    // With 1024 slots, an offset of 1000 and 100 frames, 24 frames go at the end and 76 wrap to
    // the start.
    std::size_t first = std::min(frames, capacityFrames() - offset);
    std::memcpy(m_samples.data() + offset * kChannels, interleaved, first * kChannels * sizeof(float));
    std::memcpy(m_samples.data(), interleaved + first * kChannels,
                (frames - first) * kChannels * sizeof(float));
    // The stamp is published before the frames, so a reader that sees the new write position also
    // sees its stamp.
    m_stampWrite.store(stampWrite + 1, std::memory_order_release);
    m_write.store(write + frames, std::memory_order_release);
    return true;
}

void AudioRing::discardAll()
{
    m_discardBefore.store(m_write.load(std::memory_order_relaxed), std::memory_order_release);
    m_stampDiscard.store(m_stampWrite.load(std::memory_order_relaxed), std::memory_order_release);
}

std::size_t AudioRing::read(float *interleaved, std::size_t frames, ReadInfo &info) noexcept
{
    std::uint64_t stampDiscard = m_stampDiscard.load(std::memory_order_acquire);
    std::uint64_t discard = m_discardBefore.load(std::memory_order_acquire);
    std::uint64_t write = m_write.load(std::memory_order_acquire);
    std::uint64_t read = std::max(m_read.load(std::memory_order_relaxed), discard);
    std::uint64_t stampWrite = m_stampWrite.load(std::memory_order_acquire);
    if (write <= read || stampWrite == 0)
        return 0;
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, write - read));

    // The stamp in use is the last one starting at or before the read position.
    std::uint64_t current = std::max(m_stampRead.load(std::memory_order_relaxed), stampDiscard);
    if (current >= stampWrite)
        current = stampWrite - 1;
    while (current + 1 < stampWrite && m_stamps[(current + 1) % m_stamps.size()].start <= read)
        ++current;
    const Stamp &stamp = m_stamps[current % m_stamps.size()];
    if (current + 1 < stampWrite)
        count = static_cast<std::size_t>(
            std::min<std::uint64_t>(count, m_stamps[(current + 1) % m_stamps.size()].start - read));
    std::uint64_t into = read > stamp.start ? read - stamp.start : 0;
    // A stamp at 10 s with rate 2 and 4800 frames in gives 10.2 s when kOutputRate is 48000.
    info.mediaSeconds = stamp.mediaSeconds + static_cast<double>(into) / kOutputRate * stamp.rate;
    info.rate = stamp.rate;
    info.serial = stamp.serial;

    std::size_t offset = static_cast<std::size_t>(read & m_mask);
    std::size_t first = std::min(count, capacityFrames() - offset);
    std::memcpy(interleaved, m_samples.data() + offset * kChannels, first * kChannels * sizeof(float));
    std::memcpy(interleaved + first * kChannels, m_samples.data(),
                (count - first) * kChannels * sizeof(float));
    // Stores the stamp in use, not the one after it, so the writer keeps counting it as live.
    m_stampRead.store(current, std::memory_order_release);
    m_read.store(read + count, std::memory_order_release);
    return count;
}

} // namespace veilcast::media
