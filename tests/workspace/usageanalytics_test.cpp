// The local logs: usage events and counters, the error log, diagnostics and issue reports, over an
// in-memory store with a fixed clock and random source.
#include "ui/workspace/core/errortelemetry.h"
#include "ui/workspace/core/issuereport.h"
#include "ui/workspace/core/usageanalytics.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;
using model::Json;

namespace {

// The clock starts at a fixed time in milliseconds and moves only when a test adds to now. The
// random source returns 0, 1, 2 and so on, so ids can be reproduced. The lambdas capture this, so
// the fixture has to outlive every object given its environment.
struct FixedEnvironment
{
    long long now = 1700000000000;
    std::uint32_t next = 0;
    LogEnvironment environment()
    {
        LogEnvironment env;
        env.nowMs = [this] {
            return now;
        };
        env.random = [this] {
            return next++;
        };
        return env;
    }
};

// A store whose reads fail, as a broken or locked database would answer.
struct UnreadableStore : KeyValueStore
{
    // Every read answers nothing, and writes and removals are dropped.
    std::optional<std::string> read(const std::string &) const override { return std::nullopt; }
    void write(const std::string &, const std::string &) override {}
    void remove(const std::string &) override {}
};

TEST(UsageAnalytics, EventsAreNewestFirstAndTheFiftyFirstPushesOutTheOldest)
{
    MemoryKeyValueStore store;
    FixedEnvironment clock;
    UsageAnalytics analytics(store, clock.environment());
    for (int i = 0; i < 51; ++i) {
        // Each event is 1 ms later than the one before, so the last is stamped 1700000000051.
        clock.now += 1;
        analytics.trackEvent("export_generated", {{"n", i}, {"platform", "override"}});
    }
    const Json events = analytics.getAnalyticsEvents();
    ASSERT_EQ(events.size(), 50u);
    // The list is newest first: index 0 holds n = 50, index 49 holds n = 1, and n = 0 has been
    // pushed out.
    EXPECT_EQ(events[0]["properties"]["n"], 50);
    EXPECT_EQ(events[49]["properties"]["n"], 1);
    EXPECT_EQ(events[0]["properties"]["appVersion"], "1.17.0");
    EXPECT_EQ(events[0]["properties"]["platform"], "override"); // the caller's members win
    // The id is "evt_", then the event time, then "_" and four more characters.
    EXPECT_EQ(events[0]["id"].get<std::string>().rfind("evt_1700000000051_", 0), 0u);
    EXPECT_EQ(events[0]["id"].get<std::string>().size(), std::string("evt_1700000000051_").size() + 4);

    const Json summary = analytics.getAnalyticsSummary();
    // totalEvents counts all 51 tracked events, although only 50 are kept.
    EXPECT_EQ(summary["totalEvents"], 51);
    EXPECT_EQ(summary["exportsCount"], 51);
    EXPECT_EQ(summary["lastActiveAt"], 1700000000051);
}

TEST(UsageAnalytics, CountersFollowTheirEventTypes)
{
    MemoryKeyValueStore store;
    FixedEnvironment clock;
    UsageAnalytics analytics(store, clock.environment());
    for (const char *type :
         {"session_start", "session_start", "cue_created", "subtitles_synced", "mode_toggled"})
        analytics.trackEvent(type);
    const Json summary = analytics.getAnalyticsSummary();
    EXPECT_EQ(summary["totalEvents"], 5);
    // The two session_start events count 2. Among the counters checked here, mode_toggled adds
    // only to totalEvents.
    EXPECT_EQ(summary["sessionCount"], 2);
    EXPECT_EQ(summary["cuesCreatedCount"], 1);
    EXPECT_EQ(summary["subtitlesSyncedCount"], 1);
    EXPECT_EQ(summary["exportsCount"], 0);
    EXPECT_TRUE(summary["isEnabled"].get<bool>());
}

TEST(UsageAnalytics, SwitchingOffPurgesAndStopsRecordingAndOnStartsFromZero)
{
    MemoryKeyValueStore store;
    FixedEnvironment clock;
    UsageAnalytics analytics(store, clock.environment());
    analytics.trackEvent("session_start");
    const long long firstSeen = analytics.getAnalyticsSummary()["firstSeenAt"];
    clock.now += 1000;
    analytics.setAnalyticsEnabled(false);
    // Switching off writes "false" under kAnalyticsEnabledKey and clears the events and counters.
    EXPECT_EQ(store.read(kAnalyticsEnabledKey), "false");
    EXPECT_FALSE(analytics.isAnalyticsEnabled());
    EXPECT_TRUE(analytics.getAnalyticsEvents().empty());
    EXPECT_EQ(analytics.getAnalyticsSummary()["sessionCount"], 0);
    EXPECT_EQ(analytics.getAnalyticsSummary()["firstSeenAt"], firstSeen); // the times stay
    // While disabled, trackEvent returns false and stores nothing.
    EXPECT_FALSE(analytics.trackEvent("session_start"));
    EXPECT_TRUE(analytics.getAnalyticsEvents().empty());

    analytics.setAnalyticsEnabled(true);
    analytics.trackEvent("export_generated");
    // After switching back on the total is 1, so counting restarted from zero instead of resuming
    // from the earlier session.
    EXPECT_EQ(analytics.getAnalyticsSummary()["totalEvents"], 1);
    const Json exported = Json::parse(analytics.exportAnalyticsJson());
    EXPECT_EQ(exported["events"].size(), 1u);
    EXPECT_EQ(exported["summary"]["exportsCount"], 1);
    EXPECT_NE(analytics.exportAnalyticsJson().find("\n  \"summary\""), std::string::npos); // two-space indent
}

TEST(UsageAnalytics, InstallIdIsKeptAndAnUnreadableStoreRecordsNothingButAnswers)
{
    MemoryKeyValueStore store;
    FixedEnvironment clock;
    std::string first;
    {
        UsageAnalytics analytics(store, clock.environment());
        first = analytics.getInstallId();
    }
    // The first instance went out of scope, and the new one reads the install id it stored.
    UsageAnalytics again(store, clock.environment()); // a restart over the same store
    EXPECT_EQ(again.getInstallId(), first);
    EXPECT_EQ(first.rfind("vc_", 0), 0u);
    // The id starts with "vc_" and has a second underscore after that prefix.
    EXPECT_NE(first.find('_', 3), std::string::npos);

    UnreadableStore broken;
    UsageAnalytics lost(broken, clock.environment());
    // When reads fail, the install id falls back to this fixed value, and tracking still reports
    // success.
    EXPECT_EQ(lost.getInstallId(), "ephemeral_session");
    EXPECT_TRUE(lost.isAnalyticsEnabled()); // a missing flag means enabled
    EXPECT_TRUE(lost.trackEvent("session_start"));
}

TEST(ErrorTelemetry, SixteenErrorsKeepFifteenInMemoryFiveStoredAndARestartReadsThem)
{
    MemoryKeyValueStore store;
    FixedEnvironment clock;
    {
        ErrorTelemetry errors(store, clock.environment());
        // Out of 16 errors, memory keeps the newest 15, newest first, while the store holds only
        // 5.
        for (int i = 0; i < 16; ++i)
            errors.recordClientError("event loop", "failure " + std::to_string(i));
        const Json recent = errors.getRecentErrors();
        ASSERT_EQ(recent.size(), 15u);
        EXPECT_EQ(recent[0]["message"], "failure 15");
        EXPECT_EQ(Json::parse(*store.read(kErrorTelemetryKey)).size(), 5u);
        // An empty message becomes "Unknown error", and a 900-character stack is cut to 800.
        const Json unknown = errors.recordClientError("fatal signal", "", std::string(900, 's'));
        EXPECT_EQ(unknown["message"], "Unknown error");
        EXPECT_EQ(unknown["stack"].get<std::string>().size(), 800u);
    }
    // The restart reads the 5 stored errors, newest first, so the last one recorded, "fatal
    // signal", leads.
    ErrorTelemetry restarted(store, clock.environment());
    const Json recent = restarted.getRecentErrors();
    ASSERT_EQ(recent.size(), 5u);
    EXPECT_EQ(recent[0]["context"], "fatal signal");
}

TEST(IssueReport, MarkdownDropsAbsentLinesAndLinkEncodesBoth)
{
    IssueReport report;
    report.category = "ui_glitch";
    report.title = "Timeline jumps";
    report.description = "It jumps & stops?";
    report.includeDiagnostics = false;
    // Without an email or diagnostics the markdown is only the header, the category and the
    // description, and '&' stays as written.
    EXPECT_EQ(buildIssueMarkdown(report), "### [Veilcast Issue] Timeline jumps\n**Category:** ui_glitch\n"
                                          "#### Description\nIt jumps & stops?");

    report.email = "me@example.org";
    report.includeDiagnostics = true;
    DiagnosticsFacts facts{"Linux", "", "1920x1080", "2026-12-17T03:00:00.000Z"};
    Json errors = Json::array(
        {Json{{"message", "a"}}, Json{{"message", "b"}}, Json{{"message", "c"}}, Json{{"message", "d"}}});
    report.diagnostics = collectDiagnostics(facts, errors, {{"cuesCount", 3}, {"videoDuration", 125.25}});
    // Four errors were given and three are kept.
    EXPECT_EQ(report.diagnostics["recentErrors"].size(), 3u);
    const std::string markdown = buildIssueMarkdown(report);
    EXPECT_NE(markdown.find("**Contact:** me@example.org\n#### Description"), std::string::npos);
    EXPECT_NE(
        markdown.find("- **Active Mode:** N/A\n- **Active Cues Count:** 3\n- **Video Duration:** 125.3s\n"
                      "- **Timestamp:** 2026-12-17T03:00:00.000Z\n#### Recent Client Errors\n```json\n["),
        std::string::npos);
    // The markdown ends with the closing code fence of the errors block.
    EXPECT_EQ(markdown.back(), '`');

    const std::string link = issueTrackerLink(report);
    // In the link the title is the category in upper case inside brackets, followed by the title,
    // all percent-encoded. The body starts with the encoded "###".
    EXPECT_EQ(link.rfind(std::string(kIssueTrackerNewIssue)
                             + "?title=%5BUI_GLITCH%5D%20Timeline%20jumps&body=%23%23%23",
                         0),
              0u);
    EXPECT_EQ(link.find(' '), std::string::npos);
    // '&', '=', '/' and '?' are escaped, and é is written as its two UTF-8 bytes.
    EXPECT_EQ(encodeUriComponent("a&b=c/d?é"), "a%26b%3Dc%2Fd%3F%C3%A9");
}

TEST(IssueReport, StoredReportsAreNewestFirstAtMostTen)
{
    MemoryKeyValueStore store;
    for (int i = 0; i < 12; ++i) {
        IssueReport report;
        report.title = "Report " + std::to_string(i);
        report.description = "d";
        report.includeDiagnostics = false;
        // Each save returns true. After twelve saves, ten remain, newest first.
        EXPECT_TRUE(saveUserReport(store, report, 1000 + i));
    }
    const Json stored = Json::parse(*store.read(kUserReportsKey));
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored[0]["title"], "Report 11");
    EXPECT_EQ(stored[0]["timestamp"], 1011);
    // A report with no email stores no email field.
    EXPECT_FALSE(stored[0].contains("email"));
    UnreadableStore broken;
    IssueReport report;
    // When the store cannot be read, saving returns false.
    EXPECT_FALSE(saveUserReport(broken, report, 1));
}

} // namespace
