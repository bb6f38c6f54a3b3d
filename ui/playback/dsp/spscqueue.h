#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace veilcast::playback::dsp {

// A bounded single-producer/single-consumer queue. The UI thread pushes, the audio thread pops;
// neither side locks or allocates, so the audio callback can drain it safely.
template<typename T, std::size_t Capacity> class SpscQueue
{
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>, "items are copied without running code");

public:
    // Producer side. False when full: the item is not queued.
    bool push(const T &item) noexcept
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_items[tail & (Capacity - 1)] = item;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when empty.
    bool pop(T &item) noexcept
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        item = m_items[head & (Capacity - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> m_items{};
    alignas(64) std::atomic<std::size_t> m_head{0}; // written by the consumer only
    alignas(64) std::atomic<std::size_t> m_tail{0}; // written by the producer only
};

} // namespace veilcast::playback::dsp
