#include "ui/playback/engine/mediaclock.h"

namespace veilcast::media {

// Sequentially consistent throughout: a handful of operations per read, and the sequence checks
// need no separate fences.
void MediaClock::set(double mediaSeconds, bool running, double rate, std::int64_t atNs) noexcept
{
    std::uint32_t sequence = m_sequence.load();
    // Two writers (audio thread and a control thread) may race; the loser simply retries.
    while (sequence % 2 != 0 || !m_sequence.compare_exchange_weak(sequence, sequence + 1))
        sequence = m_sequence.load();
    m_media.store(mediaSeconds);
    m_anchorNs.store(atNs);
    m_rate.store(rate);
    m_running.store(running);
    m_sequence.store(sequence + 2);
}

MediaClock::Snapshot MediaClock::read() const noexcept
{
    for (;;) {
        std::uint32_t before = m_sequence.load();
        if (before % 2 != 0)
            continue;
        Snapshot snapshot{m_media.load(), m_anchorNs.load(), m_rate.load(), m_running.load()};
        if (m_sequence.load() == before)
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
