/*
 * Keeps the subtitle tracks with the active id and isActive flags, which select sets together;
 * appendActive, replaceAll and remove go through it. activeSubtitles and updateActiveLineTimes
 * find the track through activeTrack, which copes with ids that repeat.
 */
#include "ui/subtitles/core/subtitletracks.h"

#include "ui/model/text.h"

#include <algorithm>

namespace veilcast::subtitles {

const SubtitleTrack *SubtitleTracks::activeTrack() const
{
    if (!activeTrackId)
        return nullptr;
    // Among tracks sharing the active id the flagged one wins, else the first; no id, or no track
    // with it, gives null.
    const SubtitleTrack *firstWithId = nullptr;
    for (const SubtitleTrack &track : tracks) {
        if (track.id != *activeTrackId)
            continue;
        if (track.isActive)
            return &track;
        if (!firstWithId)
            firstWithId = &track;
    }
    return firstWithId;
}

SubtitleList SubtitleTracks::activeSubtitles() const
{
    const SubtitleTrack *track = activeTrack();
    return track ? track->cues : SubtitleList{};
}

void SubtitleTracks::select(const std::optional<std::string> &id)
{
    activeTrackId = id;
    for (SubtitleTrack &track : tracks)
        track.isActive = id && track.id == *id;
}

bool SubtitleTracks::updateActiveLineTimes(const std::string &lineId, double startMs, double endMs)
{
    const SubtitleTrack *active = activeTrack();
    if (!active)
        return false;
    for (SubtitleTrack &track : tracks) {
        // Matched by address, so the track changed is the one activeTrack chose even when ids
        // repeat; only the first line with lineId changes.
        if (&track != active)
            continue;
        for (SubtitleCue &line : track.cues) {
            if (line.id == lineId) {
                line.startMs = startMs;
                line.endMs = endMs;
                return true;
            }
        }
    }
    return false;
}

std::string SubtitleTracks::freeId(const std::string &id) const
{
    auto taken = [this](const std::string &candidate) {
        return std::any_of(tracks.begin(), tracks.end(),
                           [&](const SubtitleTrack &track) { return track.id == candidate; });
    };
    std::string candidate = id;
    // Example: with "track-5" and "track-5-2" taken, the result is "track-5-3".
    for (int n = 2; taken(candidate); ++n)
        candidate = id + "-" + std::to_string(n);
    return candidate;
}

void SubtitleTracks::appendActive(SubtitleTrack track)
{
    track.id = freeId(track.id);
    // Copied before the move, after which track.id is unspecified.
    const std::string id = track.id;
    tracks.push_back(std::move(track));
    select(id);
}

void SubtitleTracks::replaceAll(std::vector<SubtitleTrack> replacement)
{
    tracks = std::move(replacement);
    select(tracks.empty() ? std::nullopt : std::optional<std::string>(tracks.front().id));
}

void SubtitleTracks::updateActive(const std::function<SubtitleList(const SubtitleList &)> &change,
                                  std::int64_t nowMs)
{
    if (tracks.empty()) {
        appendActive({"track-" + std::to_string(nowMs), "Default Subtitles", change({}), true, {}, {}});
        return;
    }
    for (SubtitleTrack &track : tracks) {
        // With an id, every track carrying it changes; without one, the flagged tracks do. An id
        // no track has changes nothing.
        const bool qualifies = activeTrackId ? track.id == *activeTrackId : track.isActive;
        if (qualifies)
            track.cues = change(track.cues);
    }
}

std::string SubtitleTracks::addEmptyTrack(std::int64_t nowMs)
{
    // Counted before appending: with two tracks the label is "Track 3".
    std::string label = "Track " + std::to_string(tracks.size() + 1);
    appendActive({"track-" + std::to_string(nowMs), label, {}, true, {}, {}});
    return label;
}

bool SubtitleTracks::rename(const std::string &id, std::string_view label)
{
    const std::string_view trimmed = text::trimWhiteSpace(label);
    if (trimmed.empty())
        return false;
    bool found = false;
    for (SubtitleTrack &track : tracks) {
        if (track.id == id) {
            track.label = std::string(trimmed);
            found = true;
        }
    }
    return found;
}

void SubtitleTracks::remove(const std::string &id)
{
    // Decided before the erase, which moves tracks and would leave the pointer stale.
    const bool wasActive = activeTrack() && activeTrack()->id == id;
    std::erase_if(tracks, [&](const SubtitleTrack &track) { return track.id == id; });
    if (wasActive)
        select(tracks.empty() ? std::nullopt : std::optional<std::string>(tracks.front().id));
}

std::string fileNameWithoutExtension(std::string_view name)
{
    const std::size_t dot = name.find_last_of('.');
    // Examples: "clip.srt" gives "clip"; "clip." is kept whole; ".srt" gives an empty name.
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return std::string(name);
    // A '/' after the last dot means the dot is in a folder name, as in "a.b/clip", so nothing is
    // cut.
    if (name.find('/', dot) != std::string_view::npos)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

} // namespace veilcast::subtitles
