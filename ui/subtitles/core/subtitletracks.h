#pragma once

#include "ui/subtitles/core/subtitlecue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The studio's subtitle tracks: several can be loaded, at most one is active, and its lines are
// the ones shown, drawn on the timeline and edited.
namespace veilcast::subtitles {

struct SubtitleTrack
{
    std::string id;
    std::string label;
    SubtitleList cues;
    bool isActive = false;

    bool operator==(const SubtitleTrack &) const = default;
};

struct SubtitleTracks
{
    std::vector<SubtitleTrack> tracks;
    std::optional<std::string> activeTrackId;

    bool operator==(const SubtitleTracks &) const = default;

    // The first track with the active id that is flagged, else the first with that id.
    const SubtitleTrack *activeTrack() const;
    // The active track's lines; empty without one.
    SubtitleList activeSubtitles() const;

    // Makes the track with this id (or none) the active one and flags only it.
    void select(const std::optional<std::string> &id);
    // Appends a track and makes it the active one.
    void appendActive(SubtitleTrack track);
    // Sets the times of one line of the active track; false when there is no such line.
    bool updateActiveLineTimes(const std::string &lineId, double startMs, double endMs);
    // Replaces every track and makes the first one active.
    void replaceAll(std::vector<SubtitleTrack> replacement);
};

// The file name less a final "." and the characters after it that are neither "." nor "/".
std::string fileNameWithoutExtension(std::string_view name);

} // namespace veilcast::subtitles
