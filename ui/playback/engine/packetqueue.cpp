/*
 * A deque under one mutex, with a condition variable that wakes consumers on every push and on
 * abort. Abort is final: it drops what is queued, wakes all waiters and makes later pushes fail.
 * The packet limit is only read by full().
 */
#include "ui/playback/engine/packetqueue.h"

namespace veilcast::media {

bool PacketQueue::push(QueuedPacket item)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_aborted)
            return false;
        m_items.push_back(std::move(item));
    }
    // Notified after the lock is released, so a woken consumer does not block on it at once.
    m_changed.notify_all();
    return true;
}

bool PacketQueue::full() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size() >= m_maxPackets;
}

std::size_t PacketQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

std::optional<QueuedPacket> PacketQueue::pop()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_aborted || !m_items.empty(); });
    // Once aborted, pop returns empty even though entries might otherwise remain.
    if (m_aborted)
        return std::nullopt;
    QueuedPacket item = std::move(m_items.front());
    m_items.pop_front();
    return item;
}

void PacketQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
}

void PacketQueue::abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        m_items.clear();
    }
    m_changed.notify_all();
}

} // namespace veilcast::media
