#pragma once

#include "ui/model/cue.h"
#include "ui/subtitles/core/subtitlecue.h"

#include <optional>
#include <string>
#include <vector>

// Where a dragged cue edge sticks: the playhead, the in and out points and the edges of every
// other cue and subtitle line.
namespace veilcast::timeline {

struct SnapPoint
{
    double ms = 0;
    // "playhead", "in_point", "out_point", "cue_start", "cue_end", "subtitle_start", "subtitle_end"
    // or "shot_cut"
    std::string label;

    bool operator==(const SnapPoint &) const = default;
};

struct SnapResult
{
    double snappedMs = 0;
    std::optional<double> snapLineMs;
};

inline constexpr double kDefaultExclusionMs = 100;

// In that order: playhead, in point, out point, cue edges (every cue but the dragged one),
// subtitle edges (every line but the dragged one). With an anchor, the points within the
// exclusion radius of it are left out, so a trimmed edge does not stick where it started.
std::vector<SnapPoint> collectSnapPoints(double playheadMs, const std::vector<model::Cue> &cues,
                                         const subtitles::SubtitleList &lines,
                                         const std::optional<std::string> &draggedId,
                                         std::optional<double> inPointMs, std::optional<double> outPointMs,
                                         std::optional<double> anchorMs = std::nullopt,
                                         double exclusionMs = kDefaultExclusionMs);

// Appends the film's shot cuts (after every other kind, so they lose ties), leaving out those within
// the exclusion radius of the anchor as collectSnapPoints does.
void addShotCutPoints(std::vector<SnapPoint> &points, const std::vector<double> &cutsMs,
                      std::optional<double> anchorMs = std::nullopt,
                      double exclusionMs = kDefaultExclusionMs);

// The nearest point within the threshold (the earlier in the list on a tie), else the time as
// proposed.
SnapResult findSnap(double proposedMs, const std::vector<SnapPoint> &points, double thresholdMs);

// The drag's threshold: the time 10 pixels of the content cover.
double snapThreshold(double effectiveDurationMs, double contentWidth);
// A trimmed edge's exclusion radius: max(150 ms, 1.5 × threshold).
double trimExclusion(double thresholdMs);

} // namespace veilcast::timeline
