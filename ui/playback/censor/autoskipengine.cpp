#include "ui/playback/censor/autoskipengine.h"

#include <chrono>

namespace veilcast::playback {

namespace {

// A skip lands a little after the cue's end so the next check is safely outside it.
constexpr double kLandingOffsetMs = 50;

bool isSkip(const model::Cue &cue)
{
    return cue.type() == "skip" && cue.enabled();
}

} // namespace

AutoSkipEngine::AutoSkipEngine(WallClock clock)
    : m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

std::optional<SkipDecision> AutoSkipEngine::checkAutoSkip(double timeMs, const std::vector<model::Cue> &cues,
                                                          bool autoSkip)
{
    if (!autoSkip)
        return std::nullopt;
    const std::int64_t now = m_clock();
    if (now - m_lastSkipTimestamp < m_cooldownMs)
        return std::nullopt;
    for (const model::Cue &cue : cues) {
        if (isSkip(cue) && cue.skipTriggersAt(timeMs)) {
            m_lastSkipTimestamp = now;
            return SkipDecision{cue.endMs() + kLandingOffsetMs, cue};
        }
    }
    return std::nullopt;
}

std::optional<model::Cue>
AutoSkipEngine::getApproachingSkip(double timeMs, const std::vector<model::Cue> &cues, double windowMs) const
{
    for (const model::Cue &cue : cues) {
        const double start = cue.startMs();
        if (isSkip(cue) && timeMs < start && start - timeMs <= windowMs)
            return cue;
    }
    return std::nullopt;
}

} // namespace veilcast::playback
