#include "ui/subtitles/core/subtitletracks.h"

namespace veilcast::subtitles {

const SubtitleTrack *SubtitleTracks::activeTrack() const
{
    if (!activeTrackId)
        return nullptr;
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

void SubtitleTracks::appendActive(SubtitleTrack track)
{
    const std::string id = track.id;
    tracks.push_back(std::move(track));
    select(id);
}

void SubtitleTracks::replaceAll(std::vector<SubtitleTrack> replacement)
{
    tracks = std::move(replacement);
    select(tracks.empty() ? std::nullopt : std::optional<std::string>(tracks.front().id));
}

std::string fileNameWithoutExtension(std::string_view name)
{
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return std::string(name);
    if (name.find('/', dot) != std::string_view::npos)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

} // namespace veilcast::subtitles
