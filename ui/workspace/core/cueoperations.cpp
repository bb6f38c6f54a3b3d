/*
 * Turns the studio's requests into new cues and status messages, and keeps the timeline's
 * per-session track switches. Each new cue gets its times from placeSpan and its id from newId.
 * placeSpan uses the given times, else the marked range, else the clock plus a default length,
 * with the end clamped to the film's duration. newId defers to freshCueId when the context carries
 * the Project. The returned MadeCue tells the caller whether the marked range was consumed. The
 * switch functions only read or flip the three key sets of a TrackSwitches, and the caller decides
 * what to refuse or hide with the answers.
 */
#include "ui/workspace/core/cueoperations.h"

#include "ui/export/core/numberformat.h"

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

namespace {

// The in and out points must be strictly more than this apart to count as a range, so two points
// exactly 100 ms apart are ignored.
constexpr double kMinRangeMs = 100;
// The shortest span a given or ranged end can make: an end before start + 100 is pushed out to it.
constexpr double kMinLengthMs = 100;
constexpr double kSkipLengthMs = 4000;
constexpr double kQuickLengthMs = 2000;
constexpr double kRegionLengthMs = 3000;
constexpr double kDuplicateOffsetMs = 500;

// Start and end from the given times, else the marked range, else the clock and a default length.
struct Span
{
    double start = 0;
    double end = 0;
    bool usedRange = false;
};

// Example with duration 10000: no times and no range at clock 9000 with a 2000 default gives 9000
// to 10000, cut short by the duration. In 5000 and out 3000 give 3000 to 5000, since min and max
// order the ends. A given start 2000 with a given end 1500 gives 2000 to 2100.
Span placeSpan(std::optional<double> givenStart, std::optional<double> givenEnd, double defaultLength,
               const CueContext &context)
{
    const bool range = context.points.isRange();
    const double d = context.durationMs;
    Span span;
    if (givenStart)
        span.start = std::max(0.0, *givenStart);
    else if (range)
        span.start = std::min(*context.points.inMs, *context.points.outMs);
    else
        span.start = std::max(0.0, context.currentTimeMs);

    if (givenEnd)
        span.end = std::min(d, std::max(span.start + kMinLengthMs, *givenEnd));
    else if (range)
        span.end = std::min(
            d, std::max(span.start + kMinLengthMs, std::max(*context.points.inMs, *context.points.outMs)));
    else
        span.end = std::min(d, span.start + defaultLength);
    // The range counts as used only when it supplied the start; a given start with a range still
    // set leaves the points for later.
    span.usedRange = range && !givenStart;
    return span;
}

// Only ASCII a to z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Falls back to the id when the label is missing or empty.
std::string quoted(const model::Cue &cue)
{
    const std::optional<std::string> label = cue.label();
    return "\"" + (label && !label->empty() ? *label : cue.id()) + "\"";
}

// Mute, bleep and duck actions count as audio whatever the cue's type, so the simple-audio lane
// also covers such cues typed otherwise.
bool isAudioClass(const model::Cue &cue)
{
    const std::string action = cue.action();
    return cue.type() == "audio" || action == "mute" || action == "bleep" || action == "duck";
}

bool isSkipClass(const model::Cue &cue)
{
    return cue.type() == "skip" || cue.action() == "skip";
}

// Without a Project nothing checks for an existing id, so two cues made in the same millisecond
// would share one.
std::string newId(const std::string &prefix, const CueContext &context)
{
    return context.project ? freshCueId(*context.project, prefix, context.wallClockMs)
                           : prefix + std::to_string(context.wallClockMs);
}

} // namespace

// The order of the two ends does not matter; only their distance is tested.
bool InOutPoints::isRange() const
{
    return inMs && outMs && std::abs(*inMs - *outMs) > kMinRangeMs;
}

// The kind picks type, action and category. "skip" gives skip/skip/violence with a 4000 ms
// default. "blur" gives video/blur/nudity with the default box and blur radius. Any other word
// gives audio/bleep/profanity with 2000 ms.
MadeCue makeQuickCue(const QuickCueRequest &request, const CueContext &context)
{
    const bool skip = request.kind == "skip";
    const bool blur = request.kind == "blur";
    const Span span
        = placeSpan(request.startMs, request.endMs, skip ? kSkipLengthMs : kQuickLengthMs, context);
    model::Cue cue = model::Cue::make(newId("cue-", context),
                                      skip   ? "skip"
                                      : blur ? "video"
                                             : "audio",
                                      skip   ? "skip"
                                      : blur ? "blur"
                                             : "bleep",
                                      span.start, span.end,
                                      skip   ? "violence"
                                      : blur ? "nudity"
                                             : "profanity",
                                      "high");
    // The label repeats the requested kind, so kind "mute" gives "New MUTE" on a bleep cue; a
    // missing lane means lane 0.
    cue.setLabel("New " + upper(request.kind)).setEnabled(true).setTrackIndex(request.lane.value_or(0));
    if (blur) {
        cue.setBox(model::kDefaultBox);
        cue.setParam("blurRadius", context.defaultBlurRadius);
    }
    return {std::move(cue), span.usedRange};
}

// Region cues never take explicit times: the span is the marked range, or 3000 ms from the clock.
MadeCue makeRegionCue(const model::MaskBox &box, std::optional<int> lane, const CueContext &context)
{
    const Span span = placeSpan(std::nullopt, std::nullopt, kRegionLengthMs, context);
    model::Cue cue = model::Cue::make(newId("cue-box-", context), "video", "blur", span.start, span.end,
                                      "nudity", "high");
    cue.setLabel("Region Blur").setEnabled(true).setTrackIndex(lane.value_or(0)).setBox(box);
    cue.setParam("blurRadius", context.defaultBlurRadius);
    return {std::move(cue), span.usedRange};
}

// Start and end both move 500 ms later, with the start kept at most 1000 ms before the film's end
// and the end at the duration. With duration 10000, a cue at 9200 to 9800 becomes 9000 to 10000.
// Every other field is copied, and the label falls back to the action rather than the id.
model::Cue duplicateOf(const model::Cue &cue, const CueContext &context)
{
    const double d = context.durationMs;
    model::Cue copy = cue;
    const std::optional<std::string> label = cue.label();
    copy.setId(newId("cue-", context))
        .setStartMs(std::min(d - 1000, cue.startMs() + kDuplicateOffsetMs))
        .setEndMs(std::min(d, cue.endMs() + kDuplicateOffsetMs))
        .setLabel((label && !label->empty() ? *label : cue.action()) + " (Copy)");
    return copy;
}

// The length shown is the cue's end minus start in seconds, with one decimal.
std::string quickCueMessage(const std::string &kind, const model::Cue &cue, bool switchedToStudio)
{
    if (switchedToStudio)
        return "Added " + kind + " cue (Studio mode active)";
    return "Added " + kind + " cue (" + exporters::secondsFixed(cue.endMs() - cue.startMs(), 1) + "s)";
}

std::string deletedLabel(const model::Cue &cue)
{
    return "Deleted cue " + quoted(cue);
}

std::string duplicatedLabel(const model::Cue &cue)
{
    return "Duplicated cue " + quoted(cue);
}

// Example: with cue-5000 and cue-5001 in the document and a clock of 5000, the loop returns
// cue-5002; the caller's clock value is not changed.
std::string freshCueId(const model::Project &project, const std::string &prefix, long long wallClockMs)
{
    std::string id = prefix + std::to_string(wallClockMs);
    while (project.findCue(id))
        id = prefix + std::to_string(++wallClockMs);
    return id;
}

// Lock flips locked, Visible flips hidden and Mute flips bypassed. A successful insert means the
// key was off and is now on; otherwise it was already on and is erased, so each call toggles.
std::string toggleTrackSwitch(TrackSwitches &switches, TrackSwitch which, const std::string &key)
{
    std::set<std::string> &set = which == TrackSwitch::Lock      ? switches.locked
                                 : which == TrackSwitch::Visible ? switches.hidden
                                                                 : switches.bypassed;
    const bool on = set.insert(key).second;
    if (!on)
        set.erase(key);
    const char *word = which == TrackSwitch::Lock      ? (on ? "locked" : "unlocked")
                       : which == TrackSwitch::Visible ? (on ? "hidden" : "visible")
                                                       : (on ? "muted" : "active");
    return "Track \"" + key + "\" " + word;
}

// Only the type-wide keys "video" and "audio" lock cues here. A cue id in the locked set has no
// effect, and cues of other types are never locked.
bool isCueLocked(const model::Cue &cue, const TrackSwitches &switches)
{
    const std::string type = cue.type();
    return (type == "video" || type == "audio") && switches.locked.count(type);
}

// Checks run from narrowest to widest: the cue's own row, then its simple lane, then the type-wide
// track. A cue that is neither audio-class nor skip-class belongs to simple-visual. At the type
// level only a hidden "video" track or a bypassed "audio" track hides cues; a bypassed "video" or
// a hidden "audio" key does not.
bool isHiddenFromPicture(const model::Cue &cue, const TrackSwitches &switches)
{
    auto off = [&](const std::string &key) {
        return switches.hidden.count(key) || switches.bypassed.count(key);
    };
    if (off(cue.id()))
        return true;
    const bool audio = isAudioClass(cue), skip = isSkipClass(cue);
    if ((!audio && !skip && off("simple-visual")) || (audio && off("simple-audio"))
        || (skip && off("simple-skip")))
        return true;
    const std::string type = cue.type();
    return (type == "video" && switches.hidden.count("video"))
           || (type == "audio" && switches.bypassed.count("audio"));
}

// True as soon as either set holds any key, even one that matches no cue.
bool hidesAnyCue(const TrackSwitches &switches)
{
    return !switches.hidden.empty() || !switches.bypassed.empty();
}

bool bypassesAudio(const TrackSwitches &switches)
{
    return switches.bypassed.count("audio") > 0;
}

} // namespace veilcast::workspace
