/*
 * Gathers the times a dragged edge may stick to and picks the nearest one within a threshold sized
 * from the current scale. collectSnapPoints and addShotCutPoints fill one list, and its order
 * decides ties in findSnap. snapThreshold turns 10 pixels into time, and trimExclusion widens that
 * into the radius around a trimmed edge's starting point where no points are taken.
 */
#include "ui/timeline/core/timelinesnap.h"

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

std::vector<SnapPoint> collectSnapPoints(double playheadMs, const std::vector<model::Cue> &cues,
                                         const subtitles::SubtitleList &lines,
                                         const std::optional<std::string> &draggedId,
                                         std::optional<double> inPointMs, std::optional<double> outPointMs,
                                         std::optional<double> anchorMs, double exclusionMs)
{
    std::vector<SnapPoint> points{{playheadMs, "playhead"}};
    if (inPointMs)
        points.push_back({*inPointMs, "in_point"});
    if (outPointMs)
        points.push_back({*outPointMs, "out_point"});
    for (const model::Cue &cue : cues) {
        // Cues and lines are checked against the same draggedId, so the dragged item is left out
        // whichever list holds it.
        if (draggedId && cue.id() == *draggedId)
            continue;
        points.push_back({cue.startMs(), "cue_start"});
        points.push_back({cue.endMs(), "cue_end"});
    }
    for (const subtitles::SubtitleCue &line : lines) {
        if (draggedId && line.id == *draggedId)
            continue;
        points.push_back({line.startMs, "subtitle_start"});
        points.push_back({line.endMs, "subtitle_end"});
    }
    if (anchorMs)
        std::erase_if(points,
                      [&](const SnapPoint &point) { return std::abs(point.ms - *anchorMs) <= exclusionMs; });
    return points;
}

SnapResult findSnap(double proposedMs, const std::vector<SnapPoint> &points, double thresholdMs)
{
    const SnapPoint *best = nullptr;
    for (const SnapPoint &point : points) {
        const double distance = std::abs(point.ms - proposedMs);
        // The strict less-than keeps the earlier point when two lie at the same distance.
        if (distance <= thresholdMs && (!best || distance < std::abs(best->ms - proposedMs)))
            best = &point;
    }
    if (!best)
        return {proposedMs, std::nullopt};
    // snapLineMs is set only when a point was taken, telling the caller where to draw the snap
    // line.
    return {best->ms, best->ms};
}

double snapThreshold(double effectiveDurationMs, double contentWidth)
{
    // E.g. 60000 ms over 1200 px gives 500 ms; the width is floored at 1 px so a width of 0 does
    // not divide by zero.
    return effectiveDurationMs / std::max(1.0, contentWidth) * 10;
}

double trimExclusion(double thresholdMs)
{
    // E.g. a 500 ms threshold gives 750 ms, while any threshold of 100 ms or less gets the 150 ms
    // floor.
    return std::max(150.0, 1.5 * thresholdMs);
}

void addShotCutPoints(std::vector<SnapPoint> &points, const std::vector<double> &cutsMs,
                      std::optional<double> anchorMs, double exclusionMs)
{
    for (double cut : cutsMs) {
        if (anchorMs && std::fabs(cut - *anchorMs) <= exclusionMs)
            continue;
        points.push_back({cut, "shot_cut"});
    }
}

} // namespace veilcast::timeline
