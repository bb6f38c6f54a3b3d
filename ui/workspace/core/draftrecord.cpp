#include "ui/workspace/core/draftrecord.h"

#include "ui/model/json.h"

#include <cmath>

namespace veilcast::workspace {

using model::Json;

namespace {

Json lineToJson(const subtitles::SubtitleCue &line)
{
    Json json = Json::object();
    json["id"] = line.id;
    json["startMs"] = model::jsonNumber(line.startMs);
    json["endMs"] = model::jsonNumber(line.endMs);
    json["text"] = line.text;
    return json;
}

Json linesToJson(const subtitles::SubtitleList &lines)
{
    Json list = Json::array();
    for (const subtitles::SubtitleCue &line : lines)
        list.push_back(lineToJson(line));
    return list;
}

subtitles::SubtitleList linesFromJson(const Json &list)
{
    subtitles::SubtitleList lines;
    if (!list.is_array())
        return lines;
    for (const Json &item : list) {
        if (!item.is_object())
            continue;
        lines.push_back({model::stringOr(item, "id"), model::numberOr(item, "startMs", 0),
                         model::numberOr(item, "endMs", 0), model::stringOr(item, "text")});
    }
    return lines;
}

// A member that is not a boolean reads as false.
bool boolAt(const Json &object, const char *key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

std::string draftToJson(const DraftRecord &draft)
{
    Json root = Json::object();
    root["project"] = draft.project.toJson();
    if (!draft.subtitles.empty())
        root["subtitles"] = linesToJson(draft.subtitles);
    root["savedAt"] = draft.savedAt;
    root["currentTimeMs"] = model::jsonNumber(std::isfinite(draft.currentTimeMs) ? draft.currentTimeMs : 0);
    root["hasVideoInIDB"] = draft.hasVideoInIDB;
    if (!draft.videoFilename.empty())
        root["videoFilename"] = draft.videoFilename;
    if (!draft.subtitleTracks.empty()) {
        Json tracks = Json::array();
        for (const subtitles::SubtitleTrack &track : draft.subtitleTracks) {
            Json json = Json::object();
            json["id"] = track.id;
            json["label"] = track.label;
            json["cues"] = linesToJson(track.cues);
            json["isActive"] = track.isActive;
            tracks.push_back(std::move(json));
        }
        root["subtitleTracks"] = std::move(tracks);
    }
    if (draft.activeTrackId)
        root["activeTrackId"] = *draft.activeTrackId;
    // Invalid UTF-8 in a hand-made name must not cost the draft.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<DraftRecord> parseDraft(std::string_view text)
{
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded())
        return fail("not valid JSON");
    if (!root.is_object() || !root.contains("project") || !root["project"].is_object()
        || !root["project"].contains("cues") || !root["project"]["cues"].is_array())
        return fail("no project with a cues list");
    DraftRecord draft;
    draft.project = model::Project::fromJson(root["project"]);
    if (auto it = root.find("subtitles"); it != root.end())
        draft.subtitles = linesFromJson(*it);
    draft.savedAt = static_cast<std::int64_t>(model::numberOr(root, "savedAt", 0));
    draft.currentTimeMs = model::numberOr(root, "currentTimeMs", 0);
    draft.hasVideoInIDB = boolAt(root, "hasVideoInIDB");
    draft.videoFilename = model::stringOr(root, "videoFilename");
    if (auto it = root.find("subtitleTracks"); it != root.end() && it->is_array()) {
        for (const Json &item : *it) {
            if (!item.is_object())
                continue;
            subtitles::SubtitleTrack track;
            track.id = model::stringOr(item, "id");
            track.label = model::stringOr(item, "label");
            if (auto cues = item.find("cues"); cues != item.end())
                track.cues = linesFromJson(*cues);
            track.isActive = boolAt(item, "isActive");
            draft.subtitleTracks.push_back(std::move(track));
        }
    }
    draft.activeTrackId = model::stringAt(root, "activeTrackId");
    return draft;
}

bool isWorthSaving(const DraftRecord &draft)
{
    return !draft.videoFilename.empty() || !draft.project.sourceFile().empty()
           || !draft.project.cues().empty() || !draft.subtitles.empty();
}

bool isWorthOffering(const DraftRecord &draft)
{
    return !draft.project.cues().empty() || !draft.subtitles.empty();
}

void saveDraft(KeyValueStore &store, DraftRecord draft)
{
    if (!isWorthSaving(draft)) {
        store.remove(kDraftKey);
        return;
    }
    store.writeWith(
        kDraftKey, [draft = std::move(draft)]() -> std::optional<std::string> { return draftToJson(draft); });
}

std::optional<DraftRecord> loadDraft(const KeyValueStore &store, const DiagnosticLog &log)
{
    std::optional<std::string> text = store.read(kDraftKey);
    if (!text)
        return std::nullopt;
    Result<DraftRecord> draft = parseDraft(*text);
    if (!draft) {
        if (log)
            log("Failed to parse auto-saved draft from the local store: " + draft.error());
        return std::nullopt;
    }
    return std::move(draft).value();
}

void clearDraft(KeyValueStore &store)
{
    store.remove(kDraftKey);
}

std::string formatTimeAgo(std::int64_t savedAt, std::int64_t nowMs)
{
    const std::int64_t seconds = (nowMs - savedAt) / 1000;
    auto unit = [](std::int64_t n, const char *name) {
        return std::to_string(n) + " " + name + (n == 1 ? "" : "s") + " ago";
    };
    if (seconds < 60)
        return "just now";
    if (seconds / 60 < 60)
        return unit(seconds / 60, "minute");
    if (seconds / 3600 < 24)
        return unit(seconds / 3600, "hour");
    return unit(seconds / 86400, "day");
}

} // namespace veilcast::workspace
