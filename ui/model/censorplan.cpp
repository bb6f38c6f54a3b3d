/*
 * Compiles a project's cues into a CensorPlan that players and exporters query by time. build
 * turns each cue into a PlannedCue with clamped times, boxes and strengths. It reuses a previous
 * plan's compiled cue when the options match and the source cue at that position is equal, and
 * records a warning for each cue of unknown type or action. index then sorts applying cues into
 * three interval indexes by kind, merges skips into disjoint SkipRanges with chained landings, and
 * sweeps audio boundaries into AudioSegments. Queries binary-search or walk these sorted
 * structures.
 */
#include "ui/model/censorplan.h"

#include "ui/model/limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace veilcast::model {

namespace {

// The start of the first audio segment, below any clamped cue time, so audioSegmentAt always finds
// a segment at or before any time.
constexpr MediaUs kBeforeEverything = std::numeric_limits<MediaUs>::min();

// Distinguishes an unknown type from a known type with an unknown action; both texts say the cue
// stays in the document.
std::string unknownText(const PlannedCue &cue)
{
    if (cue.kind == CueKind::Unknown)
        return "Unknown cue type \"" + cue.typeName + "\": kept in the document, not applied";
    return "Unknown " + cue.typeName + " action \"" + cue.actionName
           + "\": kept in the document, not applied";
}

// An absent parameter falls back to its default; for example, a Duck cue without duckRatio gets
// kDefaultDuckRatio. Actions without a strength parameter get 0.
double strengthOf(CueAction action, const CueParams &params)
{
    switch (action) {
    case CueAction::Blur:
        return params.blurRadius.value_or(kDefaultBlurRadius);
    case CueAction::Pixelate:
        return params.pixelBlockSize.value_or(kDefaultPixelBlockSize);
    case CueAction::Duck:
        return params.duckRatio.value_or(kDefaultDuckRatio);
    default:
        return 0;
    }
}

MaskBox boundedBox(const MaskBox &box)
{
    return {limits::clampedBoxValue(box.x), limits::clampedBoxValue(box.y), limits::clampedBoxValue(box.w),
            limits::clampedBoxValue(box.h)};
}

// The strengths the picture and the sound can carry. A block size of 0 or less keeps meaning "the
// default block", as the renderer reads it.
CueParams boundedParams(CueParams params)
{
    using namespace limits;
    if (params.blurRadius)
        params.blurRadius = clampedOr(*params.blurRadius, 0, kMaxBlurRadius, kDefaultBlurRadius);
    if (params.pixelBlockSize) {
        const double block = *params.pixelBlockSize;
        // A positive size is clamped into the minimum-to-maximum block range, with 0 as
        // clampedOr's fallback. Zero, negative and NaN all fail block > 0 and become 0.
        params.pixelBlockSize = block > 0 ? clampedOr(block, kMinPixelBlockSize, kMaxPixelBlockSize, 0) : 0;
    }
    if (params.duckRatio)
        params.duckRatio = clampedOr(*params.duckRatio, 0, 1, kDefaultDuckRatio);
    return params;
}

PlannedCue compile(const Cue &cue, std::size_t index, const PlanOptions &options)
{
    PlannedCue planned;
    planned.index = index;
    planned.id = cue.id();
    planned.typeName = cue.type();
    planned.actionName = cue.action();
    planned.kind = cueKindFromName(planned.typeName);
    planned.action = cueActionFromName(planned.actionName);
    // Every number is brought inside what the consumers can represent here, once.
    planned.startMs = limits::clampedMs(cue.startMs());
    planned.endMs = limits::clampedMs(cue.endMs());
    // Microseconds come from the already clamped milliseconds, so both fields describe the same
    // instant.
    planned.start = mediaUsFromMs(planned.startMs);
    planned.end = mediaUsFromMs(planned.endMs);
    planned.enabled = cue.enabled();
    planned.category = cue.category();
    const auto &off = options.suspendedCategories;
    // Suspension comes from two sources: the cue's category is in the suspended list, or audio
    // bypass is on and the cue is an audio cue.
    planned.suspended = std::find(off.begin(), off.end(), planned.category) != off.end()
                        || (options.bypassAudio && planned.kind == CueKind::Audio);
    planned.label = cue.label();
    planned.reason = cue.reason();
    planned.trackIndex = std::min(cue.trackIndex(), limits::kMaxTrackIndex);
    planned.hasBox = cue.hasBox();
    planned.box = boundedBox(cue.box());
    // Keyframes are kept only for video cues. stable_sort keeps equal-time keyframes in document
    // order, which boxAt relies on when it returns the first keyframe at a time.
    if (planned.kind == CueKind::Video && cue.hasKeyframes()) {
        for (const Keyframe &keyframe : cue.keyframes())
            planned.keyframes.push_back(
                {mediaUsFromMs(limits::clampedMs(keyframe.timeMs)), boundedBox(keyframe.box)});
        std::stable_sort(planned.keyframes.begin(), planned.keyframes.end(),
                         [](const PlannedKeyframe &a, const PlannedKeyframe &b) { return a.time < b.time; });
    }
    planned.params = boundedParams(cue.params());
    // Computed from the bounded params, so the strength is already clamped.
    planned.strength = strengthOf(planned.action, planned.params);
    return planned;
}

// Following skips: a landing inside another skip goes on past that one, so a chain of skips is
// left in one jump.
void chainLandings(std::vector<SkipRange> &ranges)
{
    // Walks the ranges from last to first, so every later range's landing is final before an
    // earlier range reads it. For example, with a landing offset K, a range ending at 10 lands at
    // 10+K. If the next range spans 10+K to 30 and lands at 30+K, the first range's landing
    // becomes 30+K.
    for (std::size_t i = ranges.size(); i-- > 0;) {
        MediaUs landing = ranges[i].end + kSkipLandingUs;
        for (std::size_t j = i + 1; j < ranges.size() && ranges[j].start <= landing; ++j) {
            if (landing < ranges[j].end)
                landing = std::max(landing, ranges[j].landing);
        }
        ranges[i].landing = landing;
    }
}

} // namespace

MediaUs mediaUsFromMs(double ms)
{
    // Infinities map to half the type's range, which leaves room for sums such as end + 1 in
    // index.
    if (!std::isfinite(ms))
        return ms > 0 ? std::numeric_limits<MediaUs>::max() / 2 : std::numeric_limits<MediaUs>::min() / 2;
    // Rounds to whole microseconds; for example, 1.25 ms becomes 1250 µs.
    const double us = std::round(ms * 1000.0);
    constexpr double kLimit = static_cast<double>(std::numeric_limits<MediaUs>::max() / 2);
    return static_cast<MediaUs>(std::clamp(us, -kLimit, kLimit));
}

CueKind cueKindFromName(std::string_view type)
{
    if (type == "skip")
        return CueKind::Skip;
    if (type == "audio")
        return CueKind::Audio;
    if (type == "video")
        return CueKind::Video;
    return CueKind::Unknown;
}

CueAction cueActionFromName(std::string_view action)
{
    // Names match exactly, so any other spelling or case yields Unknown.
    static constexpr std::pair<std::string_view, CueAction> kNames[] = {
        {"skip", CueAction::Skip},         {"bleep", CueAction::Bleep}, {"mute", CueAction::Mute},
        {"duck", CueAction::Duck},         {"blur", CueAction::Blur},   {"pixelate", CueAction::Pixelate},
        {"blackout", CueAction::Blackout},
    };
    for (const auto &[name, value] : kNames) {
        if (name == action)
            return value;
    }
    return CueAction::Unknown;
}

bool actionBelongsTo(CueKind kind, CueAction action)
{
    switch (kind) {
    case CueKind::Skip:
        // A skip cue jumps whatever its action says: the player and the exporters go by the type.
        return true;
    case CueKind::Audio:
        return action == CueAction::Bleep || action == CueAction::Mute || action == CueAction::Duck;
    case CueKind::Video:
        return action == CueAction::Blur || action == CueAction::Pixelate || action == CueAction::Blackout;
    case CueKind::Unknown:
        return false;
    }
    return false;
}

MaskBox PlannedCue::boxAt(MediaUs time) const
{
    if (keyframes.empty())
        return box;
    // Before the first keyframe or after the last, the edge keyframe's box holds unchanged.
    if (time <= keyframes.front().time)
        return keyframes.front().box;
    if (time >= keyframes.back().time)
        return keyframes.back().box;
    // Exactly on a keyframe: the first one at that time, as the pairwise interpolation gives it.
    auto b = std::lower_bound(keyframes.begin(), keyframes.end(), time,
                              [](const PlannedKeyframe &k, MediaUs t) { return k.time < t; });
    if (b->time == time)
        return b->box;
    auto a = std::prev(b);
    // The denominator is positive here, because a->time < time < b->time. For example, keyframes
    // at 0 with x 0.1 and at 1000 with x 0.3 give f 0.25 at time 250, so x is 0.15.
    const double f = static_cast<double>(time - a->time) / static_cast<double>(b->time - a->time);
    auto lerp = [f](double from, double to) {
        return from + (to - from) * f;
    };
    return MaskBox{lerp(a->box.x, b->box.x), lerp(a->box.y, b->box.y), lerp(a->box.w, b->box.w),
                   lerp(a->box.h, b->box.h)};
}

CensorPlan CensorPlan::build(const Project &project, const PlanOptions &options, const CensorPlan *previous)
{
    CensorPlan plan = build(project.cues(), options, previous);
    // The cue-list overload leaves metadata at its defaults; only this overload fills it from the
    // project.
    plan.m_metadata = planMetadata(project);
    return plan;
}

PlannedMetadata planMetadata(const Project &project)
{
    using namespace limits;
    PlannedMetadata metadata;
    // Duration is clamped to between 0 and kMaxMediaMs, with clampedOr's fallback of 0.
    metadata.durationMs = clampedOr(project.durationMs(), 0, kMaxMediaMs, 0);
    // Zero, negative or absent: unknown, and the readers' own defaults apply.
    auto positive = [](std::optional<double> value, double most) -> std::optional<double> {
        // !(*value > 0) also rejects NaN, which a plain <= 0 test would let through.
        if (!value || !(*value > 0))
            return std::nullopt;
        return std::min(*value, most);
    };
    metadata.fps = positive(project.fps(), kMaxFrameRate);
    metadata.width = positive(project.width(), kMaxFrameSize);
    metadata.height = positive(project.height(), kMaxFrameSize);
    return metadata;
}

CensorPlan CensorPlan::build(const std::vector<Cue> &cues, const PlanOptions &options,
                             const CensorPlan *previous)
{
    // A compiled cue depends only on its members, its position and the options.
    if (previous && !(previous->m_options == options))
        previous = nullptr;
    CensorPlan plan;
    plan.m_options = options;
    plan.m_sources = cues;
    plan.m_cues.reserve(cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        // Unchanged cues share their members with the previous document, so the test is
        // mostly a pointer comparison.
        if (previous && i < previous->m_sources.size() && previous->m_sources[i] == cues[i])
            plan.m_cues.push_back(previous->m_cues[i]);
        else
            plan.m_cues.push_back(compile(cues[i], i, options));
        const PlannedCue &cue = plan.m_cues.back();
        // Warnings are produced for reused and new cues alike, so every build reports every
        // unknown cue.
        if (!cue.known())
            plan.m_warnings.push_back({i, unknownText(cue)});
    }
    // The indexes hold pointers into m_cues, so m_cues must not grow or be reordered after this
    // call.
    plan.index();
    return plan;
}

void CensorPlan::index()
{
    std::vector<const PlannedCue *> skips, audio, video;
    for (const PlannedCue &cue : m_cues) {
        // Cues that do not apply, as applies() decides, appear in no index, range or segment, but
        // still appear in findById and the warnings.
        if (!cue.applies())
            continue;
        if (cue.kind == CueKind::Skip)
            skips.push_back(&cue);
        else if (cue.kind == CueKind::Audio)
            audio.push_back(&cue);
        else if (cue.kind == CueKind::Video)
            video.push_back(&cue);
    }
    // Skips are indexed as half-open [start, end); audio and video as closed [start, end].
    m_skips.build(skips, true);
    m_audio.build(audio, false);
    m_video.build(video, false);

    // Skip ranges: overlapping or touching skips form one stretch.
    m_skipRanges.clear();
    for (const PlannedCue *cue : m_skips.byStart) {
        // Empty or reversed skips make no range.
        if (cue->end <= cue->start)
            continue;
        // A skip starting at or before the last range's end extends that range, so [0,5) and [5,9)
        // become one range [0,9). The range keeps the lowest document position of its skips.
        if (!m_skipRanges.empty() && cue->start <= m_skipRanges.back().end) {
            m_skipRanges.back().end = std::max(m_skipRanges.back().end, cue->end);
            m_skipRanges.back().cueIndex = std::min(m_skipRanges.back().cueIndex, cue->index);
            continue;
        }
        // The landing is a placeholder until chainLandings fills it.
        m_skipRanges.push_back({cue->start, cue->end, 0, cue->index});
    }
    chainLandings(m_skipRanges);

    // Audio segments: sweep the boundaries; an audio cue holds from its start through its end
    // inclusive, so its influence stops one microsecond after the end.
    struct Edge
    {
        MediaUs at;
        bool opens;
        const PlannedCue *cue;
    };
    std::vector<Edge> edges;
    for (const PlannedCue *cue : m_audio.byStart) {
        // Reversed audio cues are dropped; a cue with start equal to end still covers that one
        // microsecond.
        if (cue->end < cue->start)
            continue;
        edges.push_back({cue->start, true, cue});
        edges.push_back({cue->end + 1, false, cue});
    }
    // Only the time orders edges; the order within one time does not matter, since all edges at a
    // time are applied before that time's segment is formed.
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.at < b.at; });
    // For example, a mute over [0,100] and a duck over [50,200] with ratio 0.3 give segments None
    // from the sentinel, Mute at 0, Duck 0.3 at 101 and None at 201. At 50 the mute still wins, so
    // no segment is added.
    m_audioSegments.assign(1, AudioSegment{kBeforeEverything, AudioFilter::None, 1});
    int bleeps = 0, mutes = 0;
    std::set<std::pair<std::size_t, const PlannedCue *>> ducks; // by list position: the first wins
    for (std::size_t i = 0; i < edges.size();) {
        const MediaUs at = edges[i].at;
        for (; i < edges.size() && edges[i].at == at; ++i) {
            const PlannedCue *cue = edges[i].cue;
            const int delta = edges[i].opens ? 1 : -1;
            // Counters handle overlapping bleeps and mutes; any other action goes to the duck set.
            if (cue->action == CueAction::Bleep)
                bleeps += delta;
            else if (cue->action == CueAction::Mute)
                mutes += delta;
            else if (edges[i].opens)
                ducks.insert({cue->index, cue});
            else
                ducks.erase({cue->index, cue});
        }
        AudioSegment segment{at, AudioFilter::None, 1};
        // Priority is bleep over mute over duck; only a duck segment carries a ratio other than 1.
        if (bleeps > 0) {
            segment.filter = AudioFilter::Bleep;
        } else if (mutes > 0) {
            segment.filter = AudioFilter::Mute;
        } else if (!ducks.empty()) {
            segment.filter = AudioFilter::Duck;
            segment.duckRatio = static_cast<float>(ducks.begin()->second->strength);
        }
        const AudioSegment &last = m_audioSegments.back();
        // An unchanged filter and ratio add no segment, so neighbouring segments always differ.
        if (last.filter == segment.filter && last.duckRatio == segment.duckRatio)
            continue;
        if (last.start == at)
            m_audioSegments.back() = segment;
        else
            m_audioSegments.push_back(segment);
    }
}

const PlannedCue *CensorPlan::findById(std::string_view id) const
{
    for (const PlannedCue &cue : m_cues) {
        // A linear scan that returns the first cue with that id in document order.
        if (cue.id == id)
            return &cue;
    }
    return nullptr;
}

std::vector<const PlannedCue *> CensorPlan::activeAt(CueKind kind, MediaUs time) const
{
    std::vector<const PlannedCue *> out;
    const IntervalIndex *index = kind == CueKind::Skip    ? &m_skips
                                 : kind == CueKind::Audio ? &m_audio
                                 : kind == CueKind::Video ? &m_video
                                                          : nullptr;
    // Unknown kinds have no index and yield an empty list.
    if (!index)
        return out;
    index->stab(time, out);
    // The tree walk's order is not document order, so results are re-sorted by position.
    std::sort(out.begin(), out.end(),
              [](const PlannedCue *a, const PlannedCue *b) { return a->index < b->index; });
    return out;
}

const PlannedCue *CensorPlan::firstActiveAt(CueKind kind, MediaUs time) const
{
    const auto active = activeAt(kind, time);
    return active.empty() ? nullptr : active.front();
}

const PlannedCue *CensorPlan::approachingSkip(MediaUs time, MediaUs window) const
{
    const auto &byStart = m_skips.byStart;
    // Considers only skips starting strictly after time and at most window later. Among those, it
    // returns the lowest document position, not the nearest start.
    auto first = std::upper_bound(byStart.begin(), byStart.end(), time,
                                  [](MediaUs t, const PlannedCue *cue) { return t < cue->start; });
    const PlannedCue *best = nullptr;
    for (auto it = first; it != byStart.end() && (*it)->start - time <= window; ++it) {
        if (!best || (*it)->index < best->index)
            best = *it;
    }
    return best;
}

const SkipRange *CensorPlan::skipAt(MediaUs time) const
{
    auto after = std::upper_bound(m_skipRanges.begin(), m_skipRanges.end(), time,
                                  [](MediaUs t, const SkipRange &range) { return t < range.start; });
    // Ranges are sorted and disjoint, so only the last range starting at or before time can
    // contain it, with its end excluded.
    if (after == m_skipRanges.begin())
        return nullptr;
    const SkipRange &range = *std::prev(after);
    return time < range.end ? &range : nullptr;
}

const AudioSegment &CensorPlan::audioSegmentAt(MediaUs time) const
{
    static const AudioSegment kNone{kBeforeEverything, AudioFilter::None, 1};
    // The list is empty only before index has run; afterwards, the sentinel first segment keeps
    // std::prev below valid for every time.
    if (m_audioSegments.empty())
        return kNone;
    auto after = std::upper_bound(m_audioSegments.begin(), m_audioSegments.end(), time,
                                  [](MediaUs t, const AudioSegment &segment) { return t < segment.start; });
    return *std::prev(after);
}

// ---- interval index ----

void CensorPlan::IntervalIndex::build(std::vector<const PlannedCue *> cues, bool halfOpenEnd)
{
    halfOpen = halfOpenEnd;
    std::stable_sort(cues.begin(), cues.end(),
                     [](const PlannedCue *a, const PlannedCue *b) { return a->start < b->start; });
    byStart = std::move(cues);
    maxEnd.assign(byStart.size(), 0);
    // The implicit tree: [lo, hi) has its root at the middle, which records the subtree's largest end.
    auto fill = [this](auto &self, std::size_t lo, std::size_t hi) -> MediaUs {
        if (lo >= hi)
            return std::numeric_limits<MediaUs>::min();
        const std::size_t mid = lo + (hi - lo) / 2;
        const MediaUs largest = std::max({byStart[mid]->end, self(self, lo, mid), self(self, mid + 1, hi)});
        maxEnd[mid] = largest;
        return largest;
    };
    fill(fill, 0, byStart.size());
}

void CensorPlan::IntervalIndex::collect(std::size_t lo, std::size_t hi, MediaUs time,
                                        std::vector<const PlannedCue *> &out) const
{
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const MediaUs largest = maxEnd[mid];
        // If no cue in this subtree ends after time (at or after it, for closed intervals), the
        // whole subtree is skipped.
        if (halfOpen ? largest <= time : largest < time)
            return;
        collect(lo, mid, time, out);
        const PlannedCue *cue = byStart[mid];
        if (cue->start > time)
            return; // everything to the right starts later still
        // Containment follows the index's end rule: skips exclude their end, while audio and video
        // include it.
        if (halfOpen ? time < cue->end : time <= cue->end)
            out.push_back(cue);
        // The right half is walked in this loop rather than by another recursive call.
        lo = mid + 1;
    }
}

void CensorPlan::IntervalIndex::stab(MediaUs time, std::vector<const PlannedCue *> &out) const
{
    collect(0, byStart.size(), time, out);
}

} // namespace veilcast::model
