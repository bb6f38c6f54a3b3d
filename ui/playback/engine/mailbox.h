#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace veilcast::media {

// News from worker threads for the owner thread: any thread posts, the owner takes everything
// waiting in one go. The wake callback tells the owner (from the posting thread, outside the
// lock) that there is something to take. Not for the audio thread: posting locks and allocates.
template<typename T> class Mailbox
{
public:
    void post(T item)
    {
        std::function<void()> wake;
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(item));
            wake = m_wake;
        }
        if (wake)
            wake();
    }

    std::vector<T> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_items, {});
    }

    void setWake(std::function<void()> wake)
    {
        std::lock_guard lock(m_mutex);
        m_wake = std::move(wake);
    }

private:
    std::mutex m_mutex;
    std::vector<T> m_items;       // guarded by m_mutex
    std::function<void()> m_wake; // guarded by m_mutex
};

} // namespace veilcast::media
