#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace veilcast::playback::dsp {

// Hands an immutable value from the UI thread to the audio thread without locks, and keeps the
// audio thread from ever releasing memory: a replaced value stays alive on the UI thread until the
// audio thread is known to have let go of it, and is released there.
//
// The audio thread reads between enter() and leave(); a counter that is odd while it reads tells
// the UI thread whether a read that may still hold the old value is in progress. Both sides use
// sequentially consistent operations, so a read that starts after the UI thread saw an even
// counter sees the new value.
template<typename T> class HandOff
{
public:
    using Ptr = std::shared_ptr<const T>;

    HandOff() = default;
    HandOff(const HandOff &) = delete;
    HandOff &operator=(const HandOff &) = delete;

    // ---- UI thread ----
    void publish(Ptr value)
    {
        m_published.store(value.get());
        m_retired.push_back({std::exchange(m_current, std::move(value)), m_sequence.load()});
        collect();
    }
    const Ptr &current() const { return m_current; }

    // Releases the replaced values the audio thread can no longer be reading.
    void collect()
    {
        const std::uint64_t now = m_sequence.load();
        std::erase_if(m_retired, [now](const Retired &retired) {
            return !retired.value || (retired.sequence & 1u) == 0 || retired.sequence != now;
        });
    }
    // Replaced values still kept alive.
    std::size_t retained() const { return m_retired.size(); }

    // ---- audio thread ----
    // The value to use until leave(); null when none was published.
    const T *enter() noexcept
    {
        m_sequence.fetch_add(1);
        return m_published.load();
    }
    void leave() noexcept { m_sequence.fetch_add(1); }

private:
    struct Retired
    {
        Ptr value;
        std::uint64_t sequence = 0; // the counter when it was replaced
    };

    Ptr m_current;                  // UI thread only
    std::vector<Retired> m_retired; // UI thread only
    std::atomic<const T *> m_published{nullptr};
    std::atomic<std::uint64_t> m_sequence{0}; // audio thread writes, UI thread reads
};

} // namespace veilcast::playback::dsp
