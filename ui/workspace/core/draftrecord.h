#pragma once

#include "ui/model/project.h"
#include "ui/model/result.h"
#include "ui/subtitles/core/subtitletracks.h"
#include "ui/workspace/core/keyvaluestore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilcast::workspace {

inline constexpr const char *kDraftKey = "veilcast_project_draft_v1";

// The whole working state as the automatic draft keeps it. Empty optional members are left out
// of the stored text.
struct DraftRecord
{
    model::Project project;
    subtitles::SubtitleList subtitles; // the active track's lines
    std::int64_t savedAt = 0;          // ms since the epoch
    double currentTimeMs = 0;
    bool hasVideoInIDB = false; // a video was loaded when it was written, whatever its origin
    std::string videoFilename;
    std::vector<subtitles::SubtitleTrack> subtitleTracks;
    std::optional<std::string> activeTrackId;
};

// Compact JSON, members in the record's order.
std::string draftToJson(const DraftRecord &draft);
// A record is valid when the text is JSON with a `project` member that holds a `cues` list; the
// error says why not.
Result<DraftRecord> parseDraft(std::string_view text);

// Nothing worth saving: no video name (neither the record's nor the Project's source file), no
// cue and no subtitle line.
bool isWorthSaving(const DraftRecord &draft);
// A stored draft is offered back when it holds a cue or a subtitle line.
bool isWorthOffering(const DraftRecord &draft);

using DiagnosticLog = std::function<void(const std::string &line)>;

// Writes the draft (serialised where the store writes; a failing write is the store's to log),
// or clears the stored one when it holds nothing worth saving.
void saveDraft(KeyValueStore &store, DraftRecord draft);
// The valid stored draft, or none (an unreadable one is logged).
std::optional<DraftRecord> loadDraft(const KeyValueStore &store, const DiagnosticLog &log);
void clearDraft(KeyValueStore &store);

// "just now", "1 minute ago", "3 hours ago", "2 days ago": whole units of the time since `savedAt`.
std::string formatTimeAgo(std::int64_t savedAt, std::int64_t nowMs);

} // namespace veilcast::workspace
