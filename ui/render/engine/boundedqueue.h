#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace veilcast::render {

// A blocking queue of at most `capacity` items between two stages of the render: the producer
// waits while it is full, the consumer while it is empty. close() lets the consumer drain what is
// left and then see the end; abort() drops everything and wakes both sides for good.
template<typename T> class BoundedQueue
{
public:
    explicit BoundedQueue(std::size_t capacity)
        : m_capacity(capacity)
    {}

    // False when the queue was aborted (the item is dropped).
    bool push(T item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_aborted || m_items.size() < m_capacity; });
        if (m_aborted)
            return false;
        m_items.push_back(std::move(item));
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

    // The next item; none once the queue is closed and drained, or aborted.
    std::optional<T> pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_aborted || m_closed || !m_items.empty(); });
        if (m_aborted || m_items.empty())
            return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return item;
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

    void abort()
    {
        std::deque<T> dropped; // released outside the lock
        {
            std::lock_guard lock(m_mutex);
            m_aborted = true;
            dropped.swap(m_items);
        }
        m_changed.notify_all();
    }

private:
    const std::size_t m_capacity; // immutable
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;  // guarded by m_mutex
    bool m_closed = false;  // guarded by m_mutex
    bool m_aborted = false; // guarded by m_mutex
};

} // namespace veilcast::render
