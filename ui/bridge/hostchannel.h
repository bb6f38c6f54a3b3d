#pragma once

#include "ui/model/json.h"
#include "ui/model/result.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace veilcast::bridge {

using Json = model::Json;

// The UI's only door to the host: named commands with JSON arguments, and host events with a
// JSON payload. Keeping this seam means the UI never touches the file system by itself.
class HostChannel
{
public:
    using Invoker = std::function<Result<Json>(std::string_view command, const Json &args)>;
    using Listener = std::function<void(const Json &payload)>;

    explicit HostChannel(Invoker invoker)
        : m_invoker(std::move(invoker))
    {}

    Result<Json> invoke(std::string_view command, const Json &args = Json::object()) const
    {
        return m_invoker(command, args);
    }

    // Returns a handle for unlisten.
    int listen(std::string event, Listener listener)
    {
        int id = ++m_lastId;
        m_listeners.emplace(id, Entry{std::move(event), std::move(listener)});
        return id;
    }

    void unlisten(int id) { m_listeners.erase(id); }

    // Host side: delivers an event to every listener of that name.
    void emit(std::string_view event, const Json &payload) const
    {
        for (const auto &[id, entry] : m_listeners) {
            if (entry.event == event)
                entry.listener(payload);
        }
    }

private:
    struct Entry
    {
        std::string event;
        Listener listener;
    };

    Invoker m_invoker;
    std::map<int, Entry> m_listeners;
    int m_lastId = 0;
};

inline constexpr const char *kOpenMediaFileEvent = "open-media-file";

} // namespace veilcast::bridge
