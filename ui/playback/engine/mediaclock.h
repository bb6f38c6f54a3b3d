#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace veilcast::media {

// The playback clock: a media time anchored at a moment of the steady clock, advancing at the
// playback rate while running. The audio thread re-anchors it with every block it hands out,
// so without audio (or between blocks) it runs on the wall clock.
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

    void set(double mediaSeconds, bool running, double rate, std::int64_t atNs = nowNs()) noexcept;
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
    };
    Snapshot read() const noexcept;

    std::atomic<std::uint32_t> m_sequence{0};
    std::atomic<double> m_media{0};
    std::atomic<std::int64_t> m_anchorNs{0};
    std::atomic<double> m_rate{1};
    std::atomic<bool> m_running{false};
};

} // namespace veilcast::media
