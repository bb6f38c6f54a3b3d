/*
 * Keeps the recent errors as JSON records, newest first, in memory and in the key-value store,
 * rewriting the stored list on every record.
 */
#include "ui/workspace/core/errortelemetry.h"

namespace veilcast::workspace {

using model::Json;

namespace {

constexpr std::size_t kMaxStackChars = 800;

} // namespace

ErrorTelemetry::ErrorTelemetry(KeyValueStore &store, LogEnvironment environment)
    : m_store(store)
    , m_env(std::move(environment))
{}

Json ErrorTelemetry::recordClientError(const std::string &context, const std::string &message,
                                       const std::optional<std::string> &stack, const Json &details)
{
    const long long now = m_env.nowMs();
    Json record = Json::object();
    // The id joins "err_", the clock's milliseconds and a random suffix drawn from the
    // environment.
    record["id"] = "err_" + std::to_string(now) + "_" + randomSuffix(m_env);
    record["timestamp"] = now;
    record["context"] = context;
    record["message"] = message.empty() ? std::string("Unknown error") : message;
    if (stack)
        record["stack"] = stack->substr(0, kMaxStackChars);
    if (details.is_object())
        record["details"] = details;

    // The newest goes first and the list is trimmed to 15. Only its first 5 are written, replacing
    // the whole stored array each time.
    m_recent.insert(m_recent.begin(), record);
    if (m_recent.size() > kKeptInMemory)
        m_recent.resize(kKeptInMemory);
    Json stored = Json::array();
    for (std::size_t i = 0; i < m_recent.size() && i < kKeptStored; ++i)
        stored.push_back(m_recent[i]);
    m_store.write(kErrorTelemetryKey, stored.dump());
    return record;
}

Json ErrorTelemetry::getRecentErrors() const
{
    // Once anything is recorded in this run the store is not read. Stored text that fails to parse
    // or is not an array gives an empty list.
    if (!m_recent.empty())
        return Json(m_recent);
    const auto text = m_store.read(kErrorTelemetryKey);
    if (!text)
        return Json::array();
    Json stored = Json::parse(*text, nullptr, false);
    return stored.is_array() ? stored : Json::array();
}

} // namespace veilcast::workspace
