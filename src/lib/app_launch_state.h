#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace veilcast::host {

// The media path given at launch, handed out once: the first take empties it for good.
class AppLaunchState
{
public:
    explicit AppLaunchState(std::optional<std::string> path = std::nullopt)
        : m_path(std::move(path))
    {}

    std::optional<std::string> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_path, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::optional<std::string> m_path; // guarded by m_mutex
};

} // namespace veilcast::host
