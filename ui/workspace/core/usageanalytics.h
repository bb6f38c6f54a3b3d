#pragma once

#include "ui/model/json.h"
#include "ui/workspace/core/keyvaluestore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace veilcast::workspace {

// The clock and the random source of the local logs; tests give fixed ones.
struct LogEnvironment
{
    std::function<long long()> nowMs;      // milliseconds since the Unix epoch
    std::function<std::uint32_t()> random; // any 32 random bits
    std::string platform = "desktop";      // where the studio runs: the desktop host
};

// The wall clock and a seeded random engine.
LogEnvironment systemLogEnvironment();

// Four characters from 0-9 and a-z, for identifiers made in the same millisecond.
std::string randomSuffix(const LogEnvironment &environment, int length = 4);

// A local, opt-out usage log: at most 50 events, newest first, and running counters. Nothing is
// sent anywhere; the user can inspect, copy, switch off and purge it. Storage failures never
// stop the studio: unreadable values count as missing and failed writes are dropped.
class UsageAnalytics
{
public:
    static constexpr std::size_t kMaxEvents = 50;

    UsageAnalytics(KeyValueStore &store, LogEnvironment environment);

    bool isAnalyticsEnabled() const;
    // Off also purges what was recorded.
    void setAnalyticsEnabled(bool enabled);
    // The new event, or none while analytics is off. `members` join (and may override) the
    // event's properties `appVersion` and `platform`.
    std::optional<model::Json> trackEvent(const std::string &type,
                                          const model::Json &members = model::Json::object());
    model::Json getAnalyticsEvents() const;
    model::Json getAnalyticsSummary();
    std::string getInstallId();
    // No events, the five counts at 0; the summary's times stay.
    void clearAnalytics();
    // {"summary": ..., "events": [...]} with a two-space indent.
    std::string exportAnalyticsJson();

private:
    model::Json readArray(const char *key) const;
    model::Json readSummary();

    KeyValueStore &m_store;
    LogEnvironment m_env;
};

inline constexpr const char *kAnalyticsEnabledKey = "veilcast_analytics_enabled";
inline constexpr const char *kAnalyticsEventsKey = "veilcast_analytics_events";
inline constexpr const char *kAnalyticsInstallIdKey = "veilcast_analytics_install_id";
inline constexpr const char *kAnalyticsSummaryKey = "veilcast_analytics_summary";

} // namespace veilcast::workspace
