#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace veilcast::workspace {

// Small remembered settings (the timeline's row mode and the like), kept between runs by the
// studio's store. A store that cannot be read answers none; a failing write is dropped.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<std::string> read(const std::string &key) const = 0;
    virtual void write(const std::string &key, const std::string &value) = 0;
    virtual void remove(const std::string &key) = 0;
    // Stores what `make` returns (none removes the key). A store that writes on a thread of its
    // own calls it there, so a large record is serialised away from the interface.
    virtual void writeWith(const std::string &key, std::function<std::optional<std::string>()> make)
    {
        if (std::optional<std::string> value = make())
            write(key, *value);
        else
            remove(key);
    }
};

// Kept for the session only.
class MemoryKeyValueStore : public KeyValueStore
{
public:
    std::optional<std::string> read(const std::string &key) const override
    {
        auto it = m_values.find(key);
        return it == m_values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void write(const std::string &key, const std::string &value) override { m_values[key] = value; }
    void remove(const std::string &key) override { m_values.erase(key); }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace veilcast::workspace
