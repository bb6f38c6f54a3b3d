#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace veilcast::media {

// The playback clock: a media time anchored at a moment of the steady clock, advancing at the
// playback rate while running. The audio thread re-anchors it with every block it hands out
// (follow), so without audio (or between blocks) it runs on the wall clock, but not past the end
// of the sound handed out: an output that is late to ask for more (a loaded machine) has not
// played what it has not been given, and a clock that ran on would end playback and leave cues
// before they are heard, then step back at the next block. Only an output silent for a whole
// second (closed, or its device lost) lets the clock run on from there.
//
// Written by any thread without locks (a sequence lock over atomics), so the audio callback
// may set it; readers retry while a write is in progress.
class MediaClock
{
public:
    static std::int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Sets the time outright (open, seek, play, a jump): no bound from earlier sound.
    void set(double mediaSeconds, bool running, double rate, std::int64_t atNs = nowNs()) noexcept;
    // The audio thread's re-anchor: `mediaSeconds` is heard at `atNs`, and the sound handed out
    // ends at `limit`, which the reading never passes. The reading does not step back either: where
    // the estimate falls behind what was read before (after a late block), it holds until the
    // estimate catches up. Runs the clock. Sound that stops coming for a second no longer bounds it.
    // While the clock is still inside the sound handed out, a block that says less than the
    // clock's own line was asked for late (the device kept playing what it held): the line is kept,
    // giving way by a fraction of a millisecond, so a late ask neither holds the clock nor makes
    // it jump at the next timely one.
    void follow(double mediaSeconds, double rate, double limit, std::int64_t atNs = nowNs()) noexcept;
    // Lifts the bound of follow: the sound has ended and the clock runs on alone.
    void release() noexcept;
    double get(std::int64_t atNs = nowNs()) const noexcept;
    bool running() const noexcept;
    double rate() const noexcept;

    // Re-anchors at the present reading with a new running state or rate.
    void setRunning(bool running) noexcept;
    void setRate(double rate) noexcept;

private:
    struct Snapshot
    {
        double media;
        std::int64_t anchorNs;
        double rate;
        bool running;
        double floor; // the reading is never below this, nor above `limit`
        double limit;
    };
    Snapshot read() const noexcept;
    void write(const Snapshot &snapshot) noexcept;
    void rebase(bool running, double rate) noexcept;
    static double reading(const Snapshot &s, std::int64_t atNs) noexcept;

    std::atomic<std::uint32_t> m_sequence{0};
    std::atomic<double> m_media{0};
    std::atomic<std::int64_t> m_anchorNs{0};
    std::atomic<double> m_rate{1};
    std::atomic<bool> m_running{false};
    std::atomic<double> m_floor{0};
    std::atomic<double> m_limit{0};
};

} // namespace veilcast::media
