/*
 * Decides when the demuxer should jump over a skip stretch. read() raises a per-stream high-water
 * mark, due() combines the marks of the present streams into one reached time and looks up its
 * stretch, and jumped() records the landing. That record keeps due() from returning the same
 * stretch again until restart() clears it.
 */
#include "ui/playback/engine/skipwatch.h"

#include <algorithm>

namespace veilcast::media {

SkipWatch::SkipWatch(std::array<bool, kMaxStreams> present)
    : m_present(present)
{}

void SkipWatch::restart()
{
    m_position.fill(kNever);
    m_doneUntil = kNever;
}

void SkipWatch::read(int stream, double seconds)
{
    if (stream >= 0 && stream < kMaxStreams)
        m_position[stream] = std::max(m_position[stream], seconds);
}

const SkipStretch *SkipWatch::due(const SkipStretches &stretches) const
{
    double furthest = kNever;
    for (int i = 0; i < kMaxStreams; ++i) {
        if (m_present[i])
            furthest = std::max(furthest, m_position[i]);
    }
    if (furthest == kNever)
        return nullptr;
    // A stream more than kLagSeconds behind counts as furthest minus the lag: positions 10.0 and
    // 7.5 give min(10.0, 8.0), so reached is 8.0.
    double reached = furthest;
    for (int i = 0; i < kMaxStreams; ++i) {
        if (m_present[i])
            reached = std::min(reached, std::max(m_position[i], furthest - kLagSeconds));
    }
    const SkipStretch *stretch = stretches.at(reached);
    // Stretches landing at or before m_doneUntil were already handled, so reread packets do not
    // repeat the jump.
    if (!stretch || stretch->landing <= m_doneUntil)
        return nullptr;
    return stretch;
}

void SkipWatch::jumped(const SkipStretch &stretch, bool reread)
{
    m_doneUntil = std::max(m_doneUntil, stretch.landing);
    if (reread)
        m_position.fill(kNever);
}

} // namespace veilcast::media
