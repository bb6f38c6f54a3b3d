/*
 * Decides which player jumps the studio announces, suppressing jumps that begin within 250 ms of
 * media time after the last announced landing, and finds the next skip cue within a window ahead.
 */
#include "ui/playback/censor/autoskipengine.h"

#include <cmath>

namespace veilcast::playback {

std::optional<SkipDecision> AutoSkipEngine::checkAutoSkip(double fromMs, double targetMs,
                                                          std::size_t cueIndex)
{
    // Non-finite times are neither announced nor recorded as a landing.
    if (!std::isfinite(fromMs) || !std::isfinite(targetMs))
        return std::nullopt;
    // With the last landing at 10000 ms, a jump from 10100 is suppressed and the landing kept; one
    // from 10300, or from 9000 after going back, is announced.
    if (m_lastLandingMs && fromMs >= *m_lastLandingMs && fromMs - *m_lastLandingMs < kCooldownMs)
        return std::nullopt;
    m_lastLandingMs = targetMs;
    return SkipDecision{targetMs, cueIndex};
}

const model::PlannedCue *AutoSkipEngine::getApproachingSkip(double timeMs, const model::CensorPlan &plan,
                                                            double windowMs) const
{
    if (!std::isfinite(timeMs) || !std::isfinite(windowMs))
        return nullptr;
    return plan.approachingSkip(model::mediaUsFromMs(timeMs), model::mediaUsFromMs(windowMs));
}

} // namespace veilcast::playback
