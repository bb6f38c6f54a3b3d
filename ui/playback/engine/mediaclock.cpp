#include "ui/playback/engine/mediaclock.h"

namespace veilcast::media {

void MediaClock::set(double mediaSeconds, bool running, double rate, std::int64_t atNs) noexcept
{
    std::uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
    // Two writers (audio thread and a control thread) may race; the loser simply retries.
    while (sequence % 2 != 0
           || !m_sequence.compare_exchange_weak(sequence, sequence + 1, std::memory_order_acquire)) {
        sequence = m_sequence.load(std::memory_order_relaxed);
    }
    m_media.store(mediaSeconds, std::memory_order_relaxed);
    m_anchorNs.store(atNs, std::memory_order_relaxed);
    m_rate.store(rate, std::memory_order_relaxed);
    m_running.store(running, std::memory_order_relaxed);
    m_sequence.store(sequence + 2, std::memory_order_release);
}

MediaClock::Snapshot MediaClock::read() const noexcept
{
    for (;;) {
        std::uint32_t before = m_sequence.load(std::memory_order_acquire);
        if (before % 2 != 0)
            continue;
        Snapshot snapshot{m_media.load(std::memory_order_relaxed), m_anchorNs.load(std::memory_order_relaxed),
                          m_rate.load(std::memory_order_relaxed), m_running.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_sequence.load(std::memory_order_relaxed) == before)
            return snapshot;
    }
}

double MediaClock::get(std::int64_t atNs) const noexcept
{
    Snapshot s = read();
    if (!s.running)
        return s.media;
    return s.media + static_cast<double>(atNs - s.anchorNs) * 1e-9 * s.rate;
}

bool MediaClock::running() const noexcept
{
    return read().running;
}

double MediaClock::rate() const noexcept
{
    return read().rate;
}

void MediaClock::setRunning(bool running) noexcept
{
    std::int64_t now = nowNs();
    Snapshot s = read();
    set(get(now), running, s.rate, now);
}

void MediaClock::setRate(double rate) noexcept
{
    std::int64_t now = nowNs();
    Snapshot s = read();
    set(get(now), s.running, rate, now);
}

} // namespace veilcast::media
