/*
 * Stores and restores the automatic draft of the working state as one JSON text in the key-value
 * store under kDraftKey. Writing is done by hand through JsonWriter. It shares its output string
 * with the JSON library's serializer, so whole members are dumped and hand-written parts appended
 * into one buffer. Reading goes through the library and is lenient about every member except the
 * project's cue list. saveDraft removes the stored text when nothing is worth keeping, loadDraft
 * logs text it cannot parse, and formatTimeAgo words a draft's age.
 */
#include "ui/workspace/core/draftrecord.h"

#include "ui/model/json.h"
#include "ui/subtitles/core/textencoding.h"

#include <charconv>
#include <cmath>

namespace veilcast::workspace {

using model::Json;

namespace {

// A non-array gives no lines and non-object entries are skipped; missing members take the helpers'
// defaults, 0 for the times.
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

// Used only to size the output buffer before writing.
std::size_t subtitleLineCount(const std::vector<subtitles::SubtitleTrack> &tracks)
{
    std::size_t count = 0;
    for (const subtitles::SubtitleTrack &track : tracks)
        count += track.cues.size();
    return count;
}

// Compact JSON into a string, as the JSON library would write it (whole numbers without a
// point, invalid UTF-8 replaced), without building a tree for the record's own members.
class JsonWriter
{
public:
    // The serializer appends to the same string as m_out, so its output and the hand-written text
    // interleave in call order. The indent character is never used, since value never
    // pretty-prints. Invalid UTF-8 is replaced rather than thrown on. The writer keeps a reference
    // to out and must not outlive it.
    explicit JsonWriter(std::string &out)
        : m_out(out)
        , m_serializer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                       Json::error_handler_t::replace)
    {}

    // Compact and without ASCII escaping, so non-ASCII text stays raw UTF-8.
    void value(const Json &json) { m_serializer.dump(json, false, false, 0); }

    void string(std::string_view text)
    {
        // Text that is not strict UTF-8 goes through the library, which replaces the bad bytes;
        // only valid text takes the hand-written loop.
        if (!subtitles::isStrictUtf8(text)) {
            value(Json(std::string(text)));
            return;
        }
        static const char *const kHex = "0123456789abcdef";
        m_out += '"';
        for (const char c : text) {
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\f':
                m_out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    m_out += "\\u00";
                    m_out += kHex[(c >> 4) & 0xf];
                    m_out += kHex[c & 0xf];
                } else {
                    // Bytes from 0x80 up are copied unchanged; the text was already checked as
                    // valid UTF-8, so multi-byte characters stay whole.
                    m_out += c;
                }
            }
        }
        m_out += '"';
    }

    // Example: 1500.0 writes 1500, while 1500.5 goes to the library. The 9e15 bound keeps the
    // value where doubles hold whole numbers exactly and the long long cast cannot overflow.
    // Non-finite values also go to the library.
    void number(double number)
    {
        // Whole values as integers, as the document writes them.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.0e15) {
            char digits[32];
            const auto end
                = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(number)).ptr;
            m_out.append(digits, end);
        } else {
            value(Json(number));
        }
    }

    // Members are written in the order id, startMs, endMs, text; an empty list writes [].
    void lines(const subtitles::SubtitleList &list)
    {
        m_out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            const subtitles::SubtitleCue &line = list[i];
            m_out += i ? ",{\"id\":" : "{\"id\":";
            string(line.id);
            m_out += ",\"startMs\":";
            number(line.startMs);
            m_out += ",\"endMs\":";
            number(line.endMs);
            m_out += ",\"text\":";
            string(line.text);
            m_out += '}';
        }
        m_out += ']';
    }

private:
    std::string &m_out;
    nlohmann::detail::serializer<Json> m_serializer;
};

// A member that is not a boolean reads as false.
bool boolAt(const Json &object, const char *key)
{
    auto it = object.find(key);
    // A missing member also reads as false.
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// The record is written straight into one string: a busy session's draft is megabytes, and
// building it as a JSON tree first (copying every cue) would cost several times the writing.
std::string draftToJson(const DraftRecord &draft)
{
    // A capacity guess only: 256 bytes plus about 400 per cue and 120 per subtitle line. For
    // example, 10 cues and 5 lines reserve 4856. The string still grows past this when needed.
    std::string out;
    out.reserve(256 + draft.project.cues().size() * 400
                + (draft.subtitles.size() + subtitleLineCount(draft.subtitleTracks)) * 120);
    JsonWriter writer(out);
    // The document's own members in its order, the cue list written from the cues themselves.
    model::Project shell = draft.project;
    // Emptying the copy's cues keeps toJson from converting them. The loop below writes the real
    // cues in at the position of the "cues" member.
    shell.setCues({});
    const Json members = shell.toJson();
    out += "{\"project\":{";
    bool first = true;
    // A comma goes before every member but the first.
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!first)
            out += ',';
        first = false;
        writer.string(it.key());
        out += ':';
        if (it.key() != "cues") {
            writer.value(it.value());
            continue;
        }
        out += '[';
        for (std::size_t i = 0; i < draft.project.cues().size(); ++i) {
            if (i)
                out += ',';
            writer.value(draft.project.cues()[i].json());
        }
        out += ']';
    }
    out += '}';
    // Left out when empty; parseDraft reads a missing list as empty.
    if (!draft.subtitles.empty()) {
        out += ",\"subtitles\":";
        writer.lines(draft.subtitles);
    }
    out += ",\"savedAt\":";
    out += std::to_string(draft.savedAt);
    out += ",\"currentTimeMs\":";
    // A non-finite clock is stored as 0.
    writer.number(std::isfinite(draft.currentTimeMs) ? draft.currentTimeMs : 0);
    // Always written, true or false.
    out += draft.hasVideoInIDB ? ",\"hasVideoInIDB\":true" : ",\"hasVideoInIDB\":false";
    if (!draft.videoFilename.empty()) {
        out += ",\"videoFilename\":";
        writer.string(draft.videoFilename);
    }
    if (!draft.subtitleTracks.empty()) {
        out += ",\"subtitleTracks\":[";
        for (std::size_t i = 0; i < draft.subtitleTracks.size(); ++i) {
            const subtitles::SubtitleTrack &track = draft.subtitleTracks[i];
            out += i ? ",{\"id\":" : "{\"id\":";
            writer.string(track.id);
            out += ",\"label\":";
            writer.string(track.label);
            out += ",\"cues\":";
            writer.lines(track.cues);
            out += track.isActive ? ",\"isActive\":true}" : ",\"isActive\":false}";
        }
        out += ']';
    }
    // Absent rather than null when there is no active track.
    if (draft.activeTrackId) {
        out += ",\"activeTrackId\":";
        writer.string(*draft.activeTrackId);
    }
    out += '}';
    return out;
}

// Parsing runs without exceptions, so malformed text becomes the discarded value checked next.
// Only the project and its cues list are required; every other member falls back to a default when
// missing or of the wrong kind.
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
    // The cast cuts a fractional savedAt to whole milliseconds.
    draft.savedAt = static_cast<std::int64_t>(model::numberOr(root, "savedAt", 0));
    draft.currentTimeMs = model::numberOr(root, "currentTimeMs", 0);
    draft.hasVideoInIDB = boolAt(root, "hasVideoInIDB");
    draft.videoFilename = model::stringOr(root, "videoFilename");
    // A subtitleTracks member that is not an array is ignored, as are its non-object entries.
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

// Example: a record with only a video name is saved, yet isWorthOffering below will not offer it
// back, since it holds no cue and no subtitle line.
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
    // Removing the stored text keeps an earlier draft from being offered after the work became
    // empty.
    if (!isWorthSaving(draft)) {
        store.remove(kDraftKey);
        return;
    }
    // The record is moved into the callback, so the JSON text is built only when the store calls
    // it.
    store.writeWith(
        kDraftKey, [draft = std::move(draft)]() -> std::optional<std::string> { return draftToJson(draft); });
}

std::optional<DraftRecord> loadDraft(const KeyValueStore &store, const DiagnosticLog &log)
{
    // No stored text is not an error and logs nothing.
    std::optional<std::string> text = store.read(kDraftKey);
    if (!text)
        return std::nullopt;
    Result<DraftRecord> draft = parseDraft(*text);
    if (!draft) {
        // The log function may be empty, and then the failure is dropped silently.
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

// Units are whole and truncated by integer division. 90000 ms is 90 s, which reads "1 minute ago";
// 3599 s reads "59 minutes ago"; 3600 s reads "1 hour ago"; 172800 s reads "2 days ago". A savedAt
// later than now gives a negative count and reads "just now".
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
