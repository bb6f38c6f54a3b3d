#pragma once

#include "ui/timeline/core/timelinesnap.h"

#include <optional>
#include <string>
#include <vector>

// A block dragged on the timeline: its edge trimmed or the whole block moved, snapped, kept
// within the media.
namespace veilcast::timeline {

enum class DragHandle { Start, End, Move };

struct TimelineDrag
{
    std::string id;
    bool subtitle = false; // a subtitle line rather than a censor cue
    DragHandle handle = DragHandle::Move;
    double initialMouseX = 0;
    double initialStartMs = 0;
    double initialEndMs = 0;
};

inline constexpr double kMinTrimmedLengthMs = 200;
// A press and release closer than this (straight-line, in pixels) is a click.
inline constexpr double kClickSlopPx = 4;

struct DragOutcome
{
    double startMs = 0;
    double endMs = 0;
    std::optional<double> snapLineMs;
};

// Where the dragged item goes for the pointer at `pointerX` over content `contentWidth` wide. The
// bounds hold after snapping: start ≥ 0, end ≤ D, a trimmed item ≥ 200 ms; a snap point beyond a
// bound is not taken.
DragOutcome dragTo(const TimelineDrag &drag, double pointerX, double contentWidth, double effectiveDurationMs,
                   const std::vector<SnapPoint> &points);

// The snap points of this drag: every cue and line but the dragged one; a trimmed edge leaves
// out the points near where it started.
std::vector<SnapPoint> dragSnapPoints(const TimelineDrag &drag, double contentWidth,
                                      double effectiveDurationMs, double playheadMs,
                                      const std::vector<model::Cue> &cues,
                                      const subtitles::SubtitleList &lines, std::optional<double> inPointMs,
                                      std::optional<double> outPointMs,
                                      const std::vector<double> &shotCutsMs = {});

bool isClick(double pressX, double pressY, double releaseX, double releaseY);

} // namespace veilcast::timeline
