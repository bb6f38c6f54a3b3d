/*
 * Records usage as JSON text under four store keys and holds nothing itself: every call reads the
 * current value, changes it and writes it back. trackEvent writes the event list before the
 * summary. readSummary rebuilds the summary on each call from defaults overlaid with whatever
 * stored object parses, always recomputing isEnabled and installId. The environment's clock and
 * random source supply the timestamps and identifier characters.
 */
#include "ui/workspace/core/usageanalytics.h"

#include "ui/model/identity.h"

#include <chrono>
#include <memory>
#include <random>

namespace veilcast::workspace {

using model::Json;

namespace {

// The five counters that readSummary defaults to 0 and clearAnalytics resets.
constexpr const char *kCounts[]
    = {"totalEvents", "sessionCount", "exportsCount", "cuesCreatedCount", "subtitlesSyncedCount"};

const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Digits are built most significant first: 100 gives 100 % 36 = 28 ('s'), then 2, so "2s".
std::string base36(long long value)
{
    if (value <= 0)
        return "0";
    std::string out;
    for (; value > 0; value /= 36)
        out.insert(out.begin(), kDigits[value % 36]);
    return out;
}

// The counter an event type adds to, besides the total.
const char *counterOf(const std::string &type)
{
    if (type == "session_start")
        return "sessionCount";
    if (type == "export_generated")
        return "exportsCount";
    if (type == "cue_created")
        return "cuesCreatedCount";
    if (type == "subtitles_synced")
        return "subtitlesSyncedCount";
    // Any other type raises only totalEvents.
    return nullptr;
}

} // namespace

LogEnvironment systemLogEnvironment()
{
    LogEnvironment environment;
    environment.nowMs = [] {
        using namespace std::chrono;
        return static_cast<long long>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    // The engine sits behind a shared pointer, so copies of the environment draw from one sequence
    // instead of each repeating the same numbers.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    environment.random = [engine] {
        return static_cast<std::uint32_t>((*engine)());
    };
    return environment;
}

std::string randomSuffix(const LogEnvironment &environment, int length)
{
    std::string out;
    for (int i = 0; i < length; ++i)
        out += kDigits[environment.random() % 36];
    return out;
}

UsageAnalytics::UsageAnalytics(KeyValueStore &store, LogEnvironment environment)
    : m_store(store)
    , m_env(std::move(environment))
{}

bool UsageAnalytics::isAnalyticsEnabled() const
{
    // A store that cannot be read answers none, which counts as "never switched off".
    return m_store.read(kAnalyticsEnabledKey).value_or("true") != "false";
}

void UsageAnalytics::setAnalyticsEnabled(bool enabled)
{
    m_store.write(kAnalyticsEnabledKey, enabled ? "true" : "false");
    if (!enabled)
        clearAnalytics();
}

Json UsageAnalytics::readArray(const char *key) const
{
    const auto text = m_store.read(key);
    if (!text)
        return Json::array();
    Json value = Json::parse(*text, nullptr, false);
    // Text that fails to parse, or JSON that is not an array, yields an empty array instead.
    return value.is_array() ? value : Json::array();
}

std::string UsageAnalytics::getInstallId()
{
    // An empty stored id counts as missing, and a new one replaces it.
    if (auto stored = m_store.read(kAnalyticsInstallIdKey); stored && !stored->empty())
        return *stored;
    // Up to eight random characters, then the time in base 36.
    std::string id = "vc_" + randomSuffix(m_env, 8) + "_" + base36(m_env.nowMs());
    m_store.write(kAnalyticsInstallIdKey, id);
    // A store that keeps nothing gives a new identifier on every call: say so instead.
    return m_store.read(kAnalyticsInstallIdKey) == id ? id : "ephemeral_session";
}

Json UsageAnalytics::readSummary()
{
    const long long now = m_env.nowMs();
    Json summary = Json::object();
    summary["isEnabled"] = isAnalyticsEnabled();
    // Calling getInstallId here may create and store the id, which is why this read is not const.
    summary["installId"] = getInstallId();
    for (const char *count : kCounts)
        summary[count] = 0;
    // These defaults survive only when the stored summary lacks the key, so firstSeenAt keeps its
    // first value once written.
    summary["firstSeenAt"] = now;
    summary["lastActiveAt"] = now;
    if (auto text = m_store.read(kAnalyticsSummaryKey)) {
        const Json stored = Json::parse(*text, nullptr, false);
        if (stored.is_object())
            for (const auto &[key, value] : stored.items())
                if (key != "isEnabled" && key != "installId")
                    summary[key] = value;
    }
    return summary;
}

Json UsageAnalytics::getAnalyticsSummary()
{
    return readSummary();
}

Json UsageAnalytics::getAnalyticsEvents() const
{
    return readArray(kAnalyticsEventsKey);
}

std::optional<Json> UsageAnalytics::trackEvent(const std::string &type, const Json &members)
{
    if (!isAnalyticsEnabled())
        return std::nullopt;
    const long long now = m_env.nowMs();
    Json event = Json::object();
    event["id"] = "evt_" + std::to_string(now) + "_" + randomSuffix(m_env);
    event["type"] = type;
    event["timestamp"] = now;
    Json properties = Json::object();
    properties["appVersion"] = identity::kVersion;
    properties["platform"] = m_env.platform;
    // A members value that is not an object is ignored.
    if (members.is_object())
        for (const auto &[key, value] : members.items())
            properties[key] = value;
    event["properties"] = std::move(properties);

    Json events = readArray(kAnalyticsEventsKey);
    events.insert(events.begin(), event);
    // With 50 stored, the new event makes 51 and the last, oldest one is erased.
    if (events.size() > kMaxEvents)
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(kMaxEvents), events.end());
    m_store.write(kAnalyticsEventsKey, events.dump());

    Json summary = readSummary();
    auto add = [&summary](const char *count) {
        // A counter that is missing or not a number restarts from 0, so it becomes 1.
        summary[count] = (summary[count].is_number() ? summary[count].get<long long>() : 0) + 1;
    };
    add("totalEvents");
    summary["lastActiveAt"] = now;
    if (const char *count = counterOf(type))
        add(count);
    m_store.write(kAnalyticsSummaryKey, summary.dump());
    return event;
}

void UsageAnalytics::clearAnalytics()
{
    m_store.write(kAnalyticsEventsKey, "[]");
    Json summary = readSummary();
    // Times and any other stored keys stay, since readSummary overlays them before the counts are
    // zeroed.
    for (const char *count : kCounts)
        summary[count] = 0;
    m_store.write(kAnalyticsSummaryKey, summary.dump());
}

std::string UsageAnalytics::exportAnalyticsJson()
{
    Json out = Json::object();
    out["summary"] = readSummary();
    out["events"] = getAnalyticsEvents();
    return out.dump(2);
}

} // namespace veilcast::workspace
