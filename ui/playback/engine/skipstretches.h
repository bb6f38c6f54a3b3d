#pragma once

#include "ui/model/censorplan.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace veilcast::media {

// A stretch of media the player never presents: from a skip's start to the point where playback
// continues (the plan's landing), in media seconds.
struct SkipStretch
{
    double start = 0;
    double landing = 0;
    std::size_t cueIndex = 0; // the plan's cue that starts the stretch
};

// The stretches the player enforces: the plan's skip ranges from their start to their landing,
// merged where they meet, so they are ordered and disjoint. Times are compared in whole
// microseconds, the plan's own unit, so a frame stamped a rounding error before a skip's start
// still counts as inside it. Immutable once built: the player's threads share one.
class SkipStretches
{
public:
    SkipStretches() = default;
    explicit SkipStretches(const model::CensorPlan &plan);

    bool empty() const { return m_stretches.empty(); }
    const std::vector<SkipStretch> &all() const { return m_stretches; }

    // The stretch holding `seconds`, if any.
    const SkipStretch *at(double seconds) const { return reached(seconds, seconds); }
    // The first stretch not yet left at `from` and already entered at `to`: the one that media
    // time moving from `from` to `to` runs into.
    const SkipStretch *reached(double from, double to) const;

private:
    struct Range
    {
        model::MediaUs start;
        model::MediaUs landing;
    };
    std::vector<Range> m_ranges; // the stretches in microseconds, same order
    std::vector<SkipStretch> m_stretches;
};

using SkipStretchesPtr = std::shared_ptr<const SkipStretches>;

// Hands the stretches from the owner thread to the player's threads. A reader checks one atomic
// version number per use and takes the lock only when the stretches have been replaced, so the
// decode loops never wait on the owner. Not for the audio thread, which never needs them: sound
// is cut before it reaches the ring.
class SkipStretchesSlot
{
public:
    SkipStretchesSlot();
    void set(SkipStretchesPtr stretches);

    // One per thread.
    class Reader
    {
    public:
        explicit Reader(const SkipStretchesSlot &slot)
            : m_slot(slot)
        {}
        const SkipStretches &current();

    private:
        const SkipStretchesSlot &m_slot;
        SkipStretchesPtr m_held;
        std::uint64_t m_version = 0;
    };

private:
    mutable std::mutex m_mutex;
    SkipStretchesPtr m_stretches;            // guarded by m_mutex; never null
    std::atomic<std::uint64_t> m_version{1}; // bumped after every set
};

} // namespace veilcast::media
