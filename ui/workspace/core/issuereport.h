#pragma once

#include "ui/model/json.h"
#include "ui/workspace/core/keyvaluestore.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace veilcast::workspace {

struct IssueCategory
{
    std::string_view id;
    std::string_view label;
};

// In the order the form lists them; the first is the default.
inline constexpr std::array<IssueCategory, 6> kIssueCategories{{
    {"playback_crash", "Video Playback / Skip Engine Glitch"},
    {"audio_bleep_glitch", "Audio Bleep / Mute Artifact"},
    {"ffmpeg_export_fail", "FFmpeg Script Generation / Export Error"},
    {"subtitle_sync_error", "Subtitle / SRT Alignment Drift"},
    {"ui_glitch", "Timeline / Studio UI Glitch"},
    {"feature_request", "Feature Request / Enhancement"},
}};

// The facts of the machine a diagnostics record names; the window fills them in.
struct DiagnosticsFacts
{
    std::string platform;
    std::string userAgent;
    std::string screenResolution = "Unknown";
    std::string timestamp; // ISO 8601 with milliseconds and "Z"
};

// appVersion, platform, userAgent, screenResolution, timestamp, the first three recent errors,
// then the caller's members (cuesCount, videoDuration, mode).
model::Json collectDiagnostics(const DiagnosticsFacts &facts, const model::Json &recentErrors,
                               const model::Json &members = model::Json::object());

struct IssueReport
{
    std::string category = "playback_crash";
    std::string title;       // trimmed
    std::string description; // trimmed
    std::string email;       // trimmed; empty for none
    bool includeDiagnostics = true;
    model::Json diagnostics; // when included
};

// The report as Markdown: the non-empty lines joined by single line feeds, none at the end.
std::string buildIssueMarkdown(const IssueReport &report);

// The new-issue page with `title` ("[CATEGORY] title") and `body` (the Markdown), both
// percent-encoded as URI components.
std::string issueTrackerLink(const IssueReport &report);

// The project's pages, under the product's web address.
inline constexpr const char *kIssueTrackerName = "Veilcast Tracker";
inline constexpr const char *kIssueTrackerNewIssue = "https://veilcast.studio/issues/new";
inline constexpr const char *kIssueList = "https://veilcast.studio/issues";
inline constexpr const char *kSourceRepository = "https://veilcast.studio/source";
inline constexpr const char *kReleasesPage = "https://veilcast.studio/releases";
inline constexpr const char *kUserReportsKey = "veilcast_user_reports";
inline constexpr std::size_t kMaxStoredReports = 10;

// Stores the report first in the list of the last ten; false when the store did not keep it.
bool saveUserReport(KeyValueStore &store, const IssueReport &report, long long nowMs);

// A URI component as JavaScript's encodeURIComponent writes it.
std::string encodeUriComponent(std::string_view text);

// Text without blanks at either end.
std::string trimmedText(std::string_view text);

} // namespace veilcast::workspace
