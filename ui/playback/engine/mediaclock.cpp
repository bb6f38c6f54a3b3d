#include "ui/playback/engine/mediaclock.h"

#include <algorithm>
#include <limits>

namespace veilcast::media {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// How long the clock waits at the end of the sound handed out before it runs on without it: an
// output that asks for nothing for that long is gone (closed, or its device lost), and playback
// must not stand still for it.
constexpr double kOutputGoneSeconds = 1.0;
// How far one ask of the output may pull the clock back towards what the output says is heard
// (see follow): far beyond any drift between the device's and the steady clock (a few tenths of a
// millisecond per second), far below what the eye notices.
constexpr double kLateAskGiveSeconds = 0.0002;

} // namespace

// Sequentially consistent throughout: a handful of operations per read, and the sequence checks
// need no separate fences.
void MediaClock::write(const Snapshot &s) noexcept
{
    std::uint32_t sequence = m_sequence.load();
    // Two writers (audio thread and a control thread) may race; the loser simply retries.
    while (sequence % 2 != 0 || !m_sequence.compare_exchange_weak(sequence, sequence + 1))
        sequence = m_sequence.load();
    m_media.store(s.media);
    m_anchorNs.store(s.anchorNs);
    m_rate.store(s.rate);
    m_running.store(s.running);
    m_floor.store(s.floor);
    m_limit.store(s.limit);
    m_sequence.store(sequence + 2);
}

MediaClock::Snapshot MediaClock::read() const noexcept
{
    for (;;) {
        std::uint32_t before = m_sequence.load();
        if (before % 2 != 0)
            continue;
        Snapshot snapshot{m_media.load(),   m_anchorNs.load(), m_rate.load(),
                          m_running.load(), m_floor.load(),    m_limit.load()};
        if (m_sequence.load() == before)
            return snapshot;
    }
}

double MediaClock::reading(const Snapshot &s, std::int64_t atNs) noexcept
{
    if (!s.running)
        return s.media;
    const double estimate = s.media + static_cast<double>(atNs - s.anchorNs) * 1e-9 * s.rate;
    if (estimate <= s.limit)
        return std::max(estimate, s.floor);
    return s.limit + std::max(0.0, estimate - s.limit - kOutputGoneSeconds * s.rate);
}

void MediaClock::set(double mediaSeconds, bool running, double rate, std::int64_t atNs) noexcept
{
    write({mediaSeconds, atNs, rate, running, -kUnbounded, kUnbounded});
}

void MediaClock::follow(double mediaSeconds, double rate, double limit, std::int64_t atNs) noexcept
{
    const Snapshot before = read();
    // An output asks for its next block when it has room for it, or later when its thread was
    // kept from running; then its device goes on playing what it holds, and the block only
    // seems to start later. While the clock has not run out of the sound handed out (the device
    // still had some), a block that says less than the line the last block drew is such a late
    // ask: that line is kept rather than held back and jumped forward at the next timely ask. It
    // gives way by a little at each ask, so a device playing slower than the steady clock still
    // leads it.
    if (before.running && before.limit != kUnbounded && before.rate == rate) {
        const double line = before.media + static_cast<double>(atNs - before.anchorNs) * 1e-9 * rate;
        const double at = reading(before, atNs);
        if (line < before.limit && mediaSeconds < line) {
            write({std::max(mediaSeconds, line - kLateAskGiveSeconds), atNs, rate, true, std::min(at, limit),
                   limit});
            return;
        }
    }
    // What was read until now stays the least the clock reads; a clock stopped or just set (a
    // seek, a play) has nothing to hold.
    const double floor = before.running ? reading(before, atNs) : -kUnbounded;
    write({mediaSeconds, atNs, rate, true, std::min(floor, limit), limit});
}

void MediaClock::release() noexcept
{
    const std::int64_t now = nowNs();
    Snapshot s = read();
    if (s.limit == kUnbounded)
        return;
    write({reading(s, now), now, s.rate, s.running, -kUnbounded, kUnbounded});
}

double MediaClock::get(std::int64_t atNs) const noexcept
{
    return reading(read(), atNs);
}

bool MediaClock::running() const noexcept
{
    return read().running;
}

double MediaClock::rate() const noexcept
{
    return read().rate;
}

// Re-anchoring keeps the bound of the sound handed out (a pause or a new rate hands out nothing),
// unless the clock has already run on past it.
void MediaClock::rebase(bool running, double rate) noexcept
{
    const std::int64_t now = nowNs();
    const Snapshot s = read();
    const double at = reading(s, now);
    if (at > s.limit)
        write({at, now, rate, running, -kUnbounded, kUnbounded});
    else
        write({at, now, rate, running, s.floor, s.limit});
}

void MediaClock::setRunning(bool running) noexcept
{
    rebase(running, read().rate);
}

void MediaClock::setRate(double rate) noexcept
{
    rebase(read().running, rate);
}

} // namespace veilcast::media
