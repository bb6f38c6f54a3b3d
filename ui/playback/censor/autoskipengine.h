#pragma once

#include "ui/model/censorplan.h"

#include <cstddef>
#include <optional>

namespace veilcast::playback {

// A jump the studio announces: where playback continued and the plan's cue that caused it.
struct SkipDecision
{
    double targetMs = 0;
    std::size_t cueIndex = 0;
};

// The session's side of skipping, on media time. The player makes every jump itself, at the
// media time of what it presents; this engine decides which jumps the studio announces and which
// skip comes up next for the approaching-skip prompt. UI thread only.
class AutoSkipEngine
{
public:
    static constexpr double kCooldownMs = 250;

    // A jump the player made from `fromMs` to `targetMs` over the plan's cue `cueIndex`. It is
    // announced unless it starts within the cooldown after the landing of the last announced jump:
    // jumps in such quick succession read as one skip. The cooldown is measured on media time, so
    // neither a change of the computer's clock nor a slow machine holds an announcement back, and
    // a jump from before that landing (after going back) is always announced.
    std::optional<SkipDecision> checkAutoSkip(double fromMs, double targetMs, std::size_t cueIndex);
    // The first skip cue in list order that applies and starts after `timeMs` by at most the window.
    const model::PlannedCue *getApproachingSkip(double timeMs, const model::CensorPlan &plan,
                                                double windowMs = 3000) const;

    // The landing of the last announced jump, in media milliseconds.
    std::optional<double> lastLandingMs() const { return m_lastLandingMs; }

private:
    std::optional<double> m_lastLandingMs;
};

} // namespace veilcast::playback
