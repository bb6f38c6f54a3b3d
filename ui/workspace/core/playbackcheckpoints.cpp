/*
 * Remembers where playback of each media file stopped, as one JSON object keyed by makeVideoKey
 * under kCheckpointsKey. Every operation reads the whole object, and save and clear write it back
 * whole; readMap turns a missing, unparseable or non-object value into an empty map. save drops
 * positions too near the start or end and prunes records older than the retention window, measured
 * from the clock's value. get applies the same position rules on the way out, while mostRecent
 * returns the newest record with no position check.
 */
#include "ui/workspace/core/playbackcheckpoints.h"

#include "ui/model/json.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

using model::Json;

namespace {

// Splits at either separator: "C:\\media/a.mkv" gives "a.mkv", and a name ending in a separator
// gives "".
std::string_view afterLastSeparator(std::string_view name)
{
    const auto cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Nearest millisecond, halves upwards.
std::int64_t roundHalfUp(double value)
{
    // floor(x + 0.5) sends 2.5 to 3 and -2.5 to -2; NaN and infinities become 0.
    return std::isfinite(value) ? static_cast<std::int64_t>(std::floor(value + 0.5)) : 0;
}

Json readMap(const KeyValueStore &store)
{
    std::optional<std::string> text = store.read(kCheckpointsKey);
    if (!text)
        return Json::object();
    // Parsing without exceptions yields a discarded value for bad text, which is not an object and
    // so reads as an empty map.
    Json map = Json::parse(*text, nullptr, false);
    return map.is_object() ? map : Json::object();
}

Json toJson(const PlaybackCheckpoint &checkpoint)
{
    return Json{{"videoKey", checkpoint.videoKey},
                {"filename", checkpoint.filename},
                {"currentTimeMs", checkpoint.currentTimeMs},
                {"durationMs", checkpoint.durationMs},
                {"timestamp", checkpoint.timestamp},
                {"mode", checkpoint.mode},
                {"progressPercent", checkpoint.progressPercent}};
}

// Missing or mistyped fields take their defaults (0, "", mode "movie"), so any object becomes a
// checkpoint.
std::optional<PlaybackCheckpoint> fromJson(const Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    PlaybackCheckpoint checkpoint;
    checkpoint.videoKey = model::stringOr(json, "videoKey");
    checkpoint.filename = model::stringOr(json, "filename");
    checkpoint.currentTimeMs = roundHalfUp(model::numberOr(json, "currentTimeMs", 0));
    checkpoint.durationMs = roundHalfUp(model::numberOr(json, "durationMs", 0));
    checkpoint.timestamp = roundHalfUp(model::numberOr(json, "timestamp", 0));
    checkpoint.mode = model::stringOr(json, "mode", "movie");
    checkpoint.progressPercent = static_cast<int>(roundHalfUp(model::numberOr(json, "progressPercent", 0)));
    return checkpoint;
}

} // namespace

std::string makeVideoKey(std::string_view name)
{
    const std::string_view base = afterLastSeparator(name);
    // QString does the trimming and lower-casing, so letters beyond ASCII fold as well.
    return QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size()))
        .trimmed()
        .toLower()
        .toStdString();
}

std::string formatClockTime(double ms)
{
    if (!std::isfinite(ms) || ms <= 0)
        return "0:00";
    // Whole seconds, truncated: 125900 ms gives 125 and "2:05", 3723000 ms gives "1:02:03".
    const auto total = static_cast<std::int64_t>(std::floor(ms / 1000));
    const std::int64_t hours = total / 3600, minutes = (total % 3600) / 60, seconds = total % 60;
    auto two = [](std::int64_t n) {
        return (n < 10 ? "0" : "") + std::to_string(n);
    };
    if (hours > 0)
        return std::to_string(hours) + ":" + two(minutes) + ":" + two(seconds);
    return std::to_string(minutes) + ":" + two(seconds);
}

PlaybackCheckpoints::PlaybackCheckpoints(KeyValueStore &store, Clock clock)
    : m_store(store)
    , m_clock(std::move(clock))
{}

void PlaybackCheckpoints::save(std::string_view name, double positionMs, double durationMs,
                               const std::string &mode)
{
    const std::string key = makeVideoKey(name);
    // A whitespace-only name trims to an empty key and is ignored like an empty one.
    if (name.empty() || key.empty())
        return;
    // The negated comparison also catches NaN. With a 120000 ms duration, 4000 or 110000 clears
    // the stored checkpoint instead of saving, while 60000 is saved.
    if (!(positionMs >= CheckpointRules::kMinimumPositionMs)
        || (durationMs > 0 && positionMs >= durationMs - CheckpointRules::kEndWindowMs)) {
        clear(name);
        return;
    }
    PlaybackCheckpoint checkpoint;
    checkpoint.videoKey = key;
    checkpoint.filename = std::string(afterLastSeparator(name));
    checkpoint.currentTimeMs = roundHalfUp(positionMs);
    checkpoint.durationMs = roundHalfUp(durationMs);
    checkpoint.timestamp = m_clock();
    checkpoint.mode = mode.empty() ? "movie" : mode;
    // 60000 of 120000 gives 50; a position past the duration is capped at 100.
    checkpoint.progressPercent
        = durationMs > 0
              ? static_cast<int>(std::min<std::int64_t>(100, roundHalfUp(positionMs / durationMs * 100)))
              : 0;

    Json map = readMap(m_store);
    map[key] = toJson(checkpoint);
    // The new record's stamp is never older than this bound, so it always survives; entries
    // without a numeric timestamp, non-objects included, are removed.
    const std::int64_t oldest = checkpoint.timestamp - CheckpointRules::kRetentionMs;
    for (auto it = map.begin(); it != map.end();) {
        const Json &stamp = it->is_object() ? it.value().value("timestamp", Json()) : Json();
        if (!stamp.is_number() || stamp.get<double>() < static_cast<double>(oldest))
            it = map.erase(it);
        else
            ++it;
    }
    // Invalid UTF-8 is replaced rather than thrown on, so one odd file name cannot block the
    // write.
    m_store.write(kCheckpointsKey, map.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<PlaybackCheckpoint> PlaybackCheckpoints::get(std::string_view name, double durationMs) const
{
    const std::string key = makeVideoKey(name);
    if (name.empty() || key.empty())
        return std::nullopt;
    const Json map = readMap(m_store);
    auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    std::optional<PlaybackCheckpoint> checkpoint = fromJson(*it);
    if (!checkpoint || checkpoint->currentTimeMs < CheckpointRules::kMinimumPositionMs)
        return std::nullopt;
    // The caller's duration wins when positive; otherwise the stored one decides, and with neither
    // only the start rule applies.
    const double duration = durationMs > 0 ? durationMs : static_cast<double>(checkpoint->durationMs);
    if (duration > 0 && checkpoint->currentTimeMs >= duration - CheckpointRules::kEndWindowMs)
        return std::nullopt;
    return checkpoint;
}

void PlaybackCheckpoints::clear(std::string_view name)
{
    const std::string key = makeVideoKey(name);
    if (key.empty())
        return;
    Json map = readMap(m_store);
    // Nothing is written when there is nothing to remove.
    if (!map.contains(key))
        return;
    map.erase(key);
    m_store.write(kCheckpointsKey, map.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<PlaybackCheckpoint> PlaybackCheckpoints::mostRecent() const
{
    std::optional<PlaybackCheckpoint> best;
    const Json map = readMap(m_store);
    for (const Json &record : map) {
        std::optional<PlaybackCheckpoint> checkpoint = fromJson(record);
        // Only a strictly greater stamp replaces the best, so on a tie the record met first stays.
        if (checkpoint && (!best || checkpoint->timestamp > best->timestamp))
            best = std::move(checkpoint);
    }
    return best;
}

} // namespace veilcast::workspace
