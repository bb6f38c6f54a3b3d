#include "ui/playback/audio/chunkclaims.h"

#include <algorithm>

namespace veilcast::media {

std::optional<ChunkClaims::Stretch> ChunkClaims::take(bool front)
{
    const std::size_t left = m_back - m_front;
    if (left == 0)
        return std::nullopt;
    // Alone, the front reader takes the rest at once: there is nobody left to share it with.
    const std::size_t size = front && m_backEnded ? left : std::max<std::size_t>(1, left / 8);
    if (front) {
        m_front += size;
        return Stretch{m_front - size, m_front};
    }
    m_back -= size;
    return Stretch{m_back, m_back + size};
}

std::optional<ChunkClaims::Stretch> ChunkClaims::claimFront()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_front < m_back || !m_backReading; });
    return take(true);
}

std::optional<ChunkClaims::Stretch> ChunkClaims::claimBack()
{
    std::optional<Stretch> stretch;
    {
        std::lock_guard lock(m_mutex);
        if (!m_backEnded)
            stretch = take(false);
        m_backReading = stretch.has_value();
    }
    m_changed.notify_all();
    return stretch;
}

void ChunkClaims::giveBack(Stretch stretch)
{
    {
        std::lock_guard lock(m_mutex);
        // Nothing above the back reader's last stretch is unclaimed, so the stretch joins what the
        // front reader has left.
        m_back = std::max(m_back, stretch.end);
        m_backReading = false;
        m_backEnded = true;
    }
    m_changed.notify_all();
}

void ChunkClaims::endBack()
{
    {
        std::lock_guard lock(m_mutex);
        m_backReading = false;
        m_backEnded = true;
    }
    m_changed.notify_all();
}

} // namespace veilcast::media
