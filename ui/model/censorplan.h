#pragma once

#include "ui/model/cue.h"
#include "ui/model/project.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The compiled form of a document that every consumer reads: the audio path, the player's skips,
// the masks and badges, render-frame and the exporters. It is built once per document change, so
// the per-frame and per-sample work never parses JSON, compares strings or sorts keyframes, and a
// cue means the same thing everywhere. The Project stays the value the user edits.
namespace veilcast::model {

// Media time in whole microseconds from the start of the media. Document times are whole
// milliseconds, but hand-written files may hold fractions; microseconds keep them exact enough
// for sample positions (one sample at 48 kHz is about 21 us).
using MediaUs = std::int64_t;

MediaUs mediaUsFromMs(double ms);
inline double msFromMediaUs(MediaUs us)
{
    return static_cast<double>(us) / 1000.0;
}

enum class CueKind : std::uint8_t { Skip, Audio, Video, Unknown };
enum class CueAction : std::uint8_t { Skip, Bleep, Mute, Duck, Blur, Pixelate, Blackout, Unknown };

CueKind cueKindFromName(std::string_view type);
CueAction cueActionFromName(std::string_view action);
// Whether the action is one the studio applies for that kind ("blur" only on video cues, ...).
bool actionBelongsTo(CueKind kind, CueAction action);

struct PlannedKeyframe
{
    MediaUs time = 0;
    MaskBox box;
};

// One cue of the document, typed and with its defaults resolved.
struct PlannedCue
{
    std::size_t index = 0; // position in the Project's cue list: earlier wins
    std::string id;
    CueKind kind = CueKind::Unknown;
    CueAction action = CueAction::Unknown;
    std::string typeName;   // as written, for cues the studio does not know
    std::string actionName; // as written
    MediaUs start = 0;
    MediaUs end = 0;
    // As written, for texts that print the document's own numbers, but within the longest media
    // time (see limits.h), as every number of the plan is.
    double startMs = 0;
    double endMs = 0;
    bool enabled = true;    // the document's own switch
    bool suspended = false; // its category is switched off by the family filter
    std::string category;
    std::optional<std::string> label;
    std::optional<std::string> reason;
    int trackIndex = 0; // 0 to limits::kMaxTrackIndex
    bool hasBox = false;
    MaskBox box;                            // the base box, or the default box when the cue has none
    std::vector<PlannedKeyframe> keyframes; // ordered by time; equal times keep list order
    CueParams params;                       // as present in the document, within the limits
    // The resolved strength of the action: blur radius and mosaic block in source pixels, the
    // kept fraction of a duck; 0 for the other actions.
    double strength = 0;

    // Known kind and an action of that kind: the studio applies it.
    bool known() const { return kind != CueKind::Unknown && actionBelongsTo(kind, action); }
    // Enabled, not suspended and known: it acts on playback, pictures and exports.
    bool applies() const { return enabled && !suspended && known(); }
    // The region at a time (linear interpolation between keyframes, no extrapolation).
    MaskBox boxAt(MediaUs time) const;
    MaskBox boxAtMs(double ms) const { return boxAt(mediaUsFromMs(ms)); }
};

// The sound decision over a stretch of media time: what the programme does from `start` until
// the next segment's start.
enum class AudioFilter : std::uint8_t { None, Mute, Bleep, Duck };
struct AudioSegment
{
    MediaUs start = 0;
    AudioFilter filter = AudioFilter::None;
    float duckRatio = 1; // kept fraction while ducking; 1 otherwise
};

// A stretch the player never presents: [start, end), landing where playback continues (the end
// plus 50 ms, carried past any skip the landing falls into).
struct SkipRange
{
    MediaUs start = 0;
    MediaUs end = 0;
    MediaUs landing = 0;
    std::size_t cueIndex = 0; // the first cue in list order that starts this range
};

inline constexpr MediaUs kSkipLandingUs = 50'000;

struct PlanOptions
{
    // Categories switched off by the family filter; their cues are kept but suspended.
    std::vector<std::string> suspendedCategories;
    // The audio track bypassed on the timeline: "audio" cues are suspended too, so the sound
    // plays untreated (skips still apply).
    bool bypassAudio = false;

    bool operator==(const PlanOptions &) const = default;
};

// A text shown where a cue is listed, for cues kept in the document but not applied.
struct PlanWarning
{
    std::size_t cueIndex = 0;
    std::string text;
};

// The document's own numbers about the media, within what the exporters write.
struct PlannedMetadata
{
    double durationMs = 0; // 0 when unknown
    std::optional<double> fps;
    std::optional<double> width;
    std::optional<double> height;
};

PlannedMetadata planMetadata(const Project &project);

class CensorPlan
{
public:
    CensorPlan() = default;
    // The indexes point into the plan's own cue list: a plan moves but is never copied.
    CensorPlan(CensorPlan &&) = default;
    CensorPlan &operator=(CensorPlan &&) = default;
    CensorPlan(const CensorPlan &) = delete;
    CensorPlan &operator=(const CensorPlan &) = delete;

    // `previous` (may be null) is the plan of the document before a change: a cue equal to the one
    // at its position there, built with the same options, is taken from it instead of being read
    // from its members again, so an edit of a large document costs a copy, not a recompilation.
    static CensorPlan build(const Project &project, const PlanOptions &options = {},
                            const CensorPlan *previous = nullptr);
    static CensorPlan build(const std::vector<Cue> &cues, const PlanOptions &options = {},
                            const CensorPlan *previous = nullptr);

    // Every cue of the document, in list order (also the disabled and unknown ones).
    const std::vector<PlannedCue> &cues() const { return m_cues; }
    const PlannedCue *findById(std::string_view id) const;

    // Cues of a kind that apply at a time, in list order. Audio and video cues are active with
    // both ends inclusive; skip cues from their start up to, not including, their end.
    std::vector<const PlannedCue *> activeAt(CueKind kind, MediaUs time) const;
    std::vector<const PlannedCue *> activeAtMs(CueKind kind, double ms) const
    {
        return activeAt(kind, mediaUsFromMs(ms));
    }
    const PlannedCue *firstActiveAt(CueKind kind, MediaUs time) const;

    // The first skip cue in list order starting after `time` by at most `window`.
    const PlannedCue *approachingSkip(MediaUs time, MediaUs window) const;
    // The skip range holding `time`, if any.
    const SkipRange *skipAt(MediaUs time) const;
    // The skip stretches, ordered by start; overlapping or touching cues form one range.
    const std::vector<SkipRange> &skipRanges() const { return m_skipRanges; }

    // The programme's sound decisions over the whole media time, ordered by start; the first
    // starts at the smallest representable time.
    const std::vector<AudioSegment> &audioSegments() const { return m_audioSegments; }
    // The segment in force at a time (binary search).
    const AudioSegment &audioSegmentAt(MediaUs time) const;
    const std::vector<PlanWarning> &warnings() const { return m_warnings; }
    // From the Project the plan was built from; the defaults when built from a cue list.
    const PlannedMetadata &metadata() const { return m_metadata; }

private:
    // Cues of one kind sorted by start with the largest end over each implicit subtree, so a
    // stabbing query visits O(log n + k) entries.
    struct IntervalIndex
    {
        std::vector<const PlannedCue *> byStart;
        std::vector<MediaUs> maxEnd;
        bool halfOpen = false;
        void build(std::vector<const PlannedCue *> cues, bool halfOpenEnd);
        void stab(MediaUs time, std::vector<const PlannedCue *> &out) const;
        void collect(std::size_t lo, std::size_t hi, MediaUs time,
                     std::vector<const PlannedCue *> &out) const;
    };
    void index();

    std::vector<PlannedCue> m_cues;
    std::vector<Cue> m_sources; // what m_cues were compiled from, sharing the document's members
    PlanOptions m_options;
    IntervalIndex m_skips;
    IntervalIndex m_audio;
    IntervalIndex m_video;
    std::vector<SkipRange> m_skipRanges;
    std::vector<AudioSegment> m_audioSegments;
    std::vector<PlanWarning> m_warnings;
    PlannedMetadata m_metadata;
};

using CensorPlanPtr = std::shared_ptr<const CensorPlan>;

} // namespace veilcast::model
