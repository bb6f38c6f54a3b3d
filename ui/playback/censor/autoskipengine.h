#pragma once

#include "ui/model/cue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace veilcast::playback {

struct SkipDecision
{
    double targetMs = 0; // where playback continues
    model::Cue cue;      // the skip cue that caused the jump
};

// Decides when playback must jump over a skip cue and which skip comes up next. The caller
// performs the jump. UI thread only.
class AutoSkipEngine
{
public:
    // Milliseconds of wall-clock time; the system clock unless a test supplies its own.
    using WallClock = std::function<std::int64_t()>;

    explicit AutoSkipEngine(WallClock clock = {});

    std::optional<SkipDecision> checkAutoSkip(double timeMs, const std::vector<model::Cue> &cues,
                                              bool autoSkip);
    std::optional<model::Cue> getApproachingSkip(double timeMs, const std::vector<model::Cue> &cues,
                                                 double windowMs = 3000) const;

    std::int64_t lastSkipTimestamp() const { return m_lastSkipTimestamp; }
    std::int64_t cooldownMs() const { return m_cooldownMs; }

private:
    WallClock m_clock;
    std::int64_t m_lastSkipTimestamp = 0;
    std::int64_t m_cooldownMs = 250;
};

} // namespace veilcast::playback
