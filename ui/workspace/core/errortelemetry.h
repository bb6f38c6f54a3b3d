#pragma once

#include "ui/model/json.h"
#include "ui/workspace/core/keyvaluestore.h"
#include "ui/workspace/core/usageanalytics.h"

#include <optional>
#include <string>
#include <vector>

namespace veilcast::workspace {

// The last uncaught errors of the studio, kept for issue reports: 15 in memory, the 5 newest in
// the store, so a fresh start still has the previous run's.
class ErrorTelemetry
{
public:
    static constexpr std::size_t kKeptInMemory = 15;
    static constexpr std::size_t kKeptStored = 5;

    ErrorTelemetry(KeyValueStore &store, LogEnvironment environment);

    // `message` empty reads "Unknown error"; `stack` is cut to 800 characters.
    model::Json recordClientError(const std::string &context, const std::string &message,
                                  const std::optional<std::string> &stack = std::nullopt,
                                  const model::Json &details = model::Json());
    // The in-memory list when it holds anything, otherwise the stored one.
    model::Json getRecentErrors() const;

private:
    KeyValueStore &m_store;
    LogEnvironment m_env;
    std::vector<model::Json> m_recent; // newest first
};

inline constexpr const char *kErrorTelemetryKey = "veilcast_error_telemetry";

} // namespace veilcast::workspace
