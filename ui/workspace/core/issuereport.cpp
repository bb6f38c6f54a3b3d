/*
 * Turns an issue report into what leaves the studio: a diagnostics record, a Markdown body, a link
 * that opens a new issue with title and body in its query, and a stored copy. collectDiagnostics
 * builds the record that buildIssueMarkdown later reads back by its member names. issueTrackerLink
 * encodes that Markdown with encodeUriComponent.
 */
#include "ui/workspace/core/issuereport.h"

#include "ui/export/core/numberformat.h"
#include "ui/model/identity.h"
#include "ui/model/text.h"

#include <vector>

namespace veilcast::workspace {

using model::Json;

// Only the first three entries of recentErrors are kept, which with a newest-first list are the
// newest. Members are merged last and replace earlier keys of the same name, so a "platform"
// member overrides facts.platform.
Json collectDiagnostics(const DiagnosticsFacts &facts, const Json &recentErrors, const Json &members)
{
    Json record = Json::object();
    record["appVersion"] = identity::kVersion;
    record["platform"] = facts.platform;
    record["userAgent"] = facts.userAgent;
    record["screenResolution"] = facts.screenResolution;
    record["timestamp"] = facts.timestamp;
    Json errors = Json::array();
    if (recentErrors.is_array())
        for (std::size_t i = 0; i < recentErrors.size() && i < 3; ++i)
            errors.push_back(recentErrors[i]);
    record["recentErrors"] = std::move(errors);
    if (members.is_object())
        for (const auto &[key, value] : members.items())
            record[key] = value;
    return record;
}

namespace {

// Strings come out without quotes and null as empty text; anything else is dumped as JSON, so 42
// gives "42" and true gives "true".
std::string textOf(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

} // namespace

// Entries are joined by newlines with empty ones dropped, so an empty description leaves no blank
// line; a description with its own newlines stays one entry. The diagnostics section needs both
// the flag and an object. A missing mode reads "N/A", and videoDuration appears only when it is a
// number, with one decimal: 12.34 gives "12.3s".
std::string buildIssueMarkdown(const IssueReport &report)
{
    std::vector<std::string> lines
        = {"### [Veilcast Issue] " + report.title, "**Category:** " + report.category};
    if (!report.email.empty())
        lines.push_back("**Contact:** " + report.email);
    lines.push_back("#### Description");
    lines.push_back(report.description);
    const Json &d = report.diagnostics;
    if (report.includeDiagnostics && d.is_object()) {
        lines.push_back("#### Diagnostic Environment");
        lines.push_back("- **App Version:** v" + textOf(d.value("appVersion", Json())));
        lines.push_back("- **Platform:** " + textOf(d.value("platform", Json())));
        lines.push_back("- **Screen Resolution:** " + textOf(d.value("screenResolution", Json())));
        const std::string mode = textOf(d.value("mode", Json()));
        lines.push_back("- **Active Mode:** " + (mode.empty() ? std::string("N/A") : mode));
        if (d.contains("cuesCount") && !d["cuesCount"].is_null())
            lines.push_back("- **Active Cues Count:** " + textOf(d["cuesCount"]));
        if (d.contains("videoDuration") && d["videoDuration"].is_number())
            lines.push_back("- **Video Duration:** "
                            + exporters::fixedDecimals(d["videoDuration"].get<double>(), 1) + "s");
        lines.push_back("- **Timestamp:** " + textOf(d.value("timestamp", Json())));
        const Json errors = d.value("recentErrors", Json::array());
        if (errors.is_array() && !errors.empty()) {
            lines.push_back("#### Recent Client Errors");
            lines.push_back("```json");
            // The errors are pretty-printed with an indent of 2 inside a fenced block.
            lines.push_back(errors.dump(2));
            lines.push_back("```");
        }
    }
    std::string text;
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

// Letters, digits and -_.!~*'() stay as they are, the set JavaScript's encodeURIComponent keeps.
// Every other byte becomes % and two uppercase hex digits, one byte at a time, so a space gives
// %20 and a slash %2F.
std::string encodeUriComponent(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool kept
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
              || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
        if (kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string issueTrackerLink(const IssueReport &report)
{
    // Example: category "bug" and an empty title give the title "[BUG] Issue"; the category is
    // uppercased in ASCII only.
    const std::string category = text::asciiUpper(report.category);
    const std::string title
        = "[" + category + "] " + (report.title.empty() ? std::string("Issue") : report.title);
    return std::string(kIssueTrackerNewIssue) + "?title=" + encodeUriComponent(title)
           + "&body=" + encodeUriComponent(buildIssueMarkdown(report));
}

bool saveUserReport(KeyValueStore &store, const IssueReport &report, long long nowMs)
{
    // A missing, unparseable or non-array stored value starts a fresh list rather than failing.
    Json reports = Json::array();
    if (auto text = store.read(kUserReportsKey)) {
        Json stored = Json::parse(*text, nullptr, false);
        if (stored.is_array())
            reports = std::move(stored);
    }
    Json entry = Json::object();
    entry["category"] = report.category;
    entry["title"] = report.title;
    entry["description"] = report.description;
    if (!report.email.empty())
        entry["email"] = report.email;
    entry["includeDiagnostics"] = report.includeDiagnostics;
    if (report.includeDiagnostics && !report.diagnostics.is_null())
        entry["diagnostics"] = report.diagnostics;
    entry["timestamp"] = nowMs;
    // Newest first, trimmed to kMaxStoredReports entries.
    reports.insert(reports.begin(), entry);
    if (reports.size() > kMaxStoredReports)
        reports.erase(reports.begin() + static_cast<std::ptrdiff_t>(kMaxStoredReports), reports.end());
    const std::string text = reports.dump();
    store.write(kUserReportsKey, text);
    // Success means the store reads back exactly the text written, so a write the store dropped
    // returns false.
    return store.read(kUserReportsKey) == text;
}

// Trims white space at both ends and returns the trimmed text as its own string.
std::string trimmedText(std::string_view value)
{
    return std::string(text::trimWhiteSpace(value));
}

} // namespace veilcast::workspace
