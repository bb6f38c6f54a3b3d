/*
 * Records playback requests while no engine exists and replays them onto the real player when it
 * arrives.
 */
#include "ui/workspace/pendingplayback.h"

namespace veilcast::workspace {

void PendingPlayback::openMedia(const std::string &path, double startMs)
{
    m_path = path;
    m_startMs = startMs;
    m_autoplay = true; // new media starts as soon as it can play
}

void PendingPlayback::handTo(PlaybackPort &player) const
{
    if (m_plan)
        player.setPlan(m_plan);
    if (m_autoSkip)
        player.setAutoSkip(*m_autoSkip);
    if (m_volume)
        player.setVolume(*m_volume);
    if (m_muted)
        player.setMuted(*m_muted);
    // A rate of 1 is the default, so only a changed rate is passed on.
    if (m_rate != 1)
        player.setRate(m_rate);
    if (!m_path)
        return;
    player.openMedia(*m_path, m_startMs);
    // Cancelled only after opening, because opening starts autoplay again.
    if (!m_autoplay)
        player.cancelAutoplay();
}

} // namespace veilcast::workspace
