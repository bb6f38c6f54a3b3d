/*
 * Computes document edits for the assistants: the shot around a time and a cue stretched over it,
 * and a cue with tracked keyframes spliced in. It also builds the JSON records that cache a file's
 * cuts, together with the index of which files' cuts are kept.
 */
#include "ui/assist/core/shotedits.h"

#include <algorithm>

namespace veilcast::assist {

Shot shotAround(const std::vector<double> &cutsMs, double durationMs, double timeMs)
{
    Shot shot{0, durationMs};
    for (double cut : cutsMs) {
        // A cut exactly at the time starts the shot, and cuts may come in any order. With cuts
        // 1000 and 5000 in an 8000 ms film, time 3000 gives 1000 to 5000 and time 5000 gives 5000
        // to 8000; no cuts give 0 to 8000.
        if (cut <= timeMs)
            shot.startMs = std::max(shot.startMs, cut);
        else
            shot.endMs = std::min(shot.endMs, cut);
    }
    return shot;
}

std::optional<model::Cue> widenedToShot(const model::Cue &cue, const std::vector<double> &cutsMs,
                                        double durationMs, double playheadMs)
{
    if (durationMs <= 0)
        return std::nullopt;
    const Shot shot = shotAround(cutsMs, durationMs, playheadMs);
    const double start = std::min(cue.startMs(), shot.startMs);
    const double end = std::max(cue.endMs(), shot.endMs);
    if (start == cue.startMs() && end == cue.endMs())
        return std::nullopt;
    model::Cue widened = cue;
    widened.setStartMs(start).setEndMs(end);
    return widened;
}

model::Cue withTrackedKeyframes(const model::Cue &cue, const std::vector<model::Keyframe> &tracked)
{
    if (tracked.empty())
        return cue;
    const double first = tracked.front().timeMs, last = tracked.back().timeMs;
    std::vector<model::Keyframe> keyframes;
    for (const model::Keyframe &own : cue.keyframes())
        if (own.timeMs < first || own.timeMs > last)
            keyframes.push_back(own);
    keyframes.insert(keyframes.end(), tracked.begin(), tracked.end());
    // Stable, so tracked keyframes sharing a time keep their given order.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const model::Keyframe &a, const model::Keyframe &b) { return a.timeMs < b.timeMs; });
    model::Cue changed = cue;
    changed.setKeyframes(keyframes);
    return changed;
}

std::string shotCutsRecord(std::int64_t sizeBytes, std::int64_t modifiedMs, const std::vector<double> &cutsMs)
{
    model::Json record = model::Json::object();
    record["sizeBytes"] = sizeBytes;
    record["modifiedMs"] = modifiedMs;
    model::Json cuts = model::Json::array();
    for (double cut : cutsMs)
        cuts.push_back(model::jsonNumber(cut));
    record["cuts"] = std::move(cuts);
    return record.dump();
}

std::optional<std::vector<double>> shotCutsFromRecord(const std::string &record, std::int64_t sizeBytes,
                                                      std::int64_t modifiedMs)
{
    const model::Json value = model::Json::parse(record, nullptr, false);
    auto holds = [&value](const char *key, std::int64_t expected) {
        const auto it = value.find(key);
        return it != value.end() && it->is_number_integer() && it->get<std::int64_t>() == expected;
    };
    if (!value.is_object() || !holds("sizeBytes", sizeBytes) || !holds("modifiedMs", modifiedMs))
        return std::nullopt;
    const auto cuts = value.find("cuts");
    if (cuts == value.end() || !cuts->is_array())
        return std::nullopt;
    std::vector<double> list;
    for (const auto &cut : *cuts) {
        // One non-number entry rejects the whole record, never a partial list.
        if (!cut.is_number())
            return std::nullopt;
        list.push_back(cut.get<double>());
    }
    return list;
}

ShotCutsIndex touchShotCutsIndex(const std::optional<std::string> &record, const std::string &key,
                                 std::size_t keep)
{
    std::vector<std::string> keys{key};
    if (record) {
        const model::Json stored = model::Json::parse(*record, nullptr, false);
        if (stored.is_array())
            for (const auto &item : stored)
                if (item.is_string() && item.get<std::string>() != key)
                    keys.push_back(item.get<std::string>());
    }
    ShotCutsIndex index;
    if (keys.size() > keep) {
        index.forgotten.assign(keys.begin() + static_cast<std::ptrdiff_t>(keep), keys.end());
        keys.resize(keep);
    }
    index.record = model::Json(keys).dump();
    return index;
}

} // namespace veilcast::assist
