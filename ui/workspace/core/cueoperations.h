#pragma once

#include "ui/model/cue.h"
#include "ui/model/project.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// The studio's cue-making rules as values in, values out: quick cues from the transport, the keys
// and the timeline, regions drawn on the picture, duplicates, and the track switches that lock,
// hide or bypass what the timeline shows.
namespace veilcast::workspace {

// The marked range of the transport; it counts only when both ends are set and more than 100 ms
// apart.
struct InOutPoints
{
    std::optional<double> inMs = std::nullopt;
    std::optional<double> outMs = std::nullopt;

    bool isRange() const;
};

// What the studio knows when a cue is made.
struct CueContext
{
    InOutPoints points;
    double durationMs = 0;
    double currentTimeMs = 0;
    double defaultBlurRadius = model::kDefaultBlurRadius;
    long long wallClockMs = 0;               // names the new cue
    const model::Project *project = nullptr; // when given, new ids are kept distinct from its own
};

// kind: "skip", "blur", or another word for an audio cue ("bleep").
struct QuickCueRequest
{
    std::string kind;
    std::optional<double> startMs = std::nullopt;
    std::optional<double> endMs = std::nullopt;
    std::optional<int> lane = std::nullopt;
};

struct MadeCue
{
    model::Cue cue;
    bool clearsPoints = false; // the in and out points were used up
};

MadeCue makeQuickCue(const QuickCueRequest &request, const CueContext &context);
// A region drawn on the picture: a blur over the box, 3 s from the clock (or the marked range).
MadeCue makeRegionCue(const model::MaskBox &box, std::optional<int> lane, const CueContext &context);
// The copy half a second later, "(Copy)" in its label.
model::Cue duplicateOf(const model::Cue &cue, const CueContext &context);

// "Added skip cue (4.0s)", or "Added skip cue (Studio mode active)" when adding switched modes.
std::string quickCueMessage(const std::string &kind, const model::Cue &cue, bool switchedToStudio);
// "Deleted cue \"Swearing\"", "Duplicated cue \"cue-7\"": the label, or the id without one.
std::string deletedLabel(const model::Cue &cue);
std::string duplicatedLabel(const model::Cue &cue);

// The id "prefix" + wall-clock ms, moved on a millisecond while the document already has it, so
// two cues made within one millisecond keep distinct ids.
std::string freshCueId(const model::Project &project, const std::string &prefix, long long wallClockMs);

// The timeline's switches by track key: "video", "audio", "subtitles", "simple-visual",
// "simple-audio", "simple-skip", or a cue's id for a per-cue row. Held for the session only.
struct TrackSwitches
{
    std::set<std::string> locked;
    std::set<std::string> hidden;
    std::set<std::string> bypassed;

    bool operator==(const TrackSwitches &) const = default;
};

enum class TrackSwitch { Lock, Visible, Mute };

// Flips the switch and returns the message: "Track \"video\" locked" / "unlocked", "hidden" /
// "visible", "muted" / "active".
std::string toggleTrackSwitch(TrackSwitches &switches, TrackSwitch which, const std::string &key);

// A "video" cue on a locked "video" track or an "audio" cue on a locked "audio" track: it cannot
// be deleted, duplicated or re-timed.
bool isCueLocked(const model::Cue &cue, const TrackSwitches &switches);
// What the picture shows: the cues minus those whose rows are hidden or bypassed.
bool isHiddenFromPicture(const model::Cue &cue, const TrackSwitches &switches);
bool hidesAnyCue(const TrackSwitches &switches);
// "audio" bypassed: the sound plays untreated.
bool bypassesAudio(const TrackSwitches &switches);

} // namespace veilcast::workspace
