#pragma once

#include "ui/subtitles/core/subtitlecue.h"

#include <cstdint>
#include <functional>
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
    // Where the lines were read from and in which encoding, so they can be read again in another
    // one; both empty for tracks made in the studio.
    std::string sourcePath{};
    std::string encoding{};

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
    // Appends a track and makes it the active one. Its id is made unique first: two tracks made in
    // the same millisecond would otherwise share one, and deleting one would delete both.
    void appendActive(SubtitleTrack track);
    // `id`, or `id` with "-2", "-3"… when a track has it already.
    std::string freeId(const std::string &id) const;
    // Sets the times of one line of the active track; false when there is no such line.
    bool updateActiveLineTimes(const std::string &lineId, double startMs, double endMs);
    // Replaces every track and makes the first one active.
    void replaceAll(std::vector<SubtitleTrack> replacement);

    // Gives the active track new lines: without any track a "Default Subtitles" track is made for
    // them; with tracks but none active, nothing changes.
    void updateActive(const std::function<SubtitleList(const SubtitleList &)> &change, std::int64_t nowMs);
    // Appends "Track <k>" (k counts the tracks it joins) as the active track; returns its label.
    std::string addEmptyTrack(std::int64_t nowMs);
    // The trimmed label; false (and no change) when it is empty or the track is not there.
    bool rename(const std::string &id, std::string_view label);
    // Removes a track; when it was the active one the first remaining track becomes active.
    void remove(const std::string &id);
};

// The file name less a final "." and the characters after it that are neither "." nor "/".
std::string fileNameWithoutExtension(std::string_view name);

} // namespace veilcast::subtitles
