#pragma once

#include "ui/model/cue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a video cue's region lies at any moment, and how boxes follow the pointer. Free functions
// over values: each returns a new value and leaves its inputs alone.
namespace veilcast::model {

// The region of a video cue that has no box of its own.
inline constexpr MaskBox defaultMaskBox = kDefaultBox;

// A position in pixels of a drawing surface, or normalised (0..1) where a function says so.
struct Point
{
    double x = 0;
    double y = 0;
};

struct ResizeHandle
{
    std::string type; // "nw", "ne", "se", "sw", "n", "s", "w", "e"
    double x = 0;     // pixel centre
    double y = 0;
    std::string cursor; // "nwse-resize", "nesw-resize", "ns-resize", "ew-resize"

    bool operator==(const ResizeHandle &) const = default;
};

// The handle types, then "move" for dragging the whole box.
inline constexpr std::string_view kMoveDrag = "move";

// Replacement takes a keyframe nearer than this; removal by time takes this far or nearer.
inline constexpr double kKeyframeSnapMs = 50;
inline constexpr double kDefaultHandleTolerance = 10;
inline constexpr double kDefaultMinBoxSize = 0.02;

// The region at a time: linear between neighbouring keyframes, held beyond the first and last.
MaskBox getBoxAtTime(const Cue &cue, double timeMs);
// The same over keyframes already ordered by time (stable), for callers that keep them so.
MaskBox boxAtTimeOrdered(const std::vector<Keyframe> &ordered, const MaskBox &base, double timeMs);
// Keyframes ordered by time; equal times keep their list order.
std::vector<Keyframe> orderedKeyframes(const Cue &cue);

Cue upsertKeyframe(const Cue &cue, double timeMs, const MaskBox &box);
Cue removeKeyframe(const Cue &cue, double timeMs);
Cue removeKeyframe(const Cue &cue, std::string_view keyframeId);

std::vector<ResizeHandle> getResizeHandles(const MaskBox &box, double width, double height);
std::optional<ResizeHandle> hitTestHandle(const std::vector<ResizeHandle> &handles, Point point,
                                          double tolerance = kDefaultHandleTolerance);
bool isPointInBox(const MaskBox &box, double width, double height, Point point);

// start and current are normalised; kind is a handle type or "move".
MaskBox applyBoxDrag(const MaskBox &initial, std::string_view kind, Point start, Point current,
                     double minSize = kDefaultMinBoxSize);

} // namespace veilcast::model
