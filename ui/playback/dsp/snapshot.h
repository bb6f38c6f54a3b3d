#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace veilcast::playback::dsp {

// Hands the newest copy of a small value from the audio thread to the UI thread without locks:
// a triple buffer. The writer fills its own slot and swaps it in; the reader swaps out the newest
// slot when there is one. Neither side ever waits for the other.
template<typename T> class Snapshot
{
public:
    // Writer side (audio thread): the slot to fill, then publish().
    T &back() noexcept { return m_slots[m_back]; }
    void publish() noexcept
    {
        const std::uint8_t old
            = m_middle.exchange(static_cast<std::uint8_t>(m_back | kFresh), std::memory_order_acq_rel);
        m_back = old & kIndex;
    }

    // Reader side (UI thread): the newest published value (the initial value before any).
    const T &read() noexcept
    {
        if (m_middle.load(std::memory_order_relaxed) & kFresh) {
            const std::uint8_t old = m_middle.exchange(m_front, std::memory_order_acq_rel);
            m_front = old & kIndex;
        }
        return m_slots[m_front];
    }

private:
    static constexpr std::uint8_t kIndex = 0x3;
    static constexpr std::uint8_t kFresh = 0x4;

    std::array<T, 3> m_slots{};
    std::uint8_t m_back = 0;               // writer only
    std::uint8_t m_front = 1;              // reader only
    std::atomic<std::uint8_t> m_middle{2}; // shared: slot index plus the fresh flag
};

} // namespace veilcast::playback::dsp
