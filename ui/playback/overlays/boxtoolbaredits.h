#pragma once

#include "ui/model/cue.h"
#include "ui/playback/overlays/cueedits.h"

#include <optional>
#include <string_view>

// The box toolbar's quick edits of a video cue, and where the toolbar sits beside the box.
namespace veilcast::playback {

// The toolbar's radius slider, and the radius it shows when the cue has none or 0.
inline constexpr SliderRange kToolbarRadiusSlider{10, 60, 1, model::kDefaultBlurRadius};
// A mosaic chosen on the toolbar always starts at this block size.
inline constexpr double kToolbarPixelBlockSize = 20;
inline constexpr int kVideoTrackLayers = 3;

// The radius the toolbar shows: the cue's blurRadius, or 24 when it is absent or 0.
double toolbarRadius(const model::Cue &cue);
model::Cue withToolbarRadius(const model::Cue &cue, double radius);

// "blur", "pixelate" or "blackout": sets the action and rewrites the two strengths, keeping the
// other params. blurRadius stays (or becomes 24) for a blur and goes otherwise; pixelBlockSize
// becomes 20 for a mosaic, also when the cue was one already, and goes otherwise.
model::Cue withMaskKind(const model::Cue &cue, std::string_view kind);

// trackIndex 0, 1 or 2 (V1..V3).
model::Cue withTrackLayer(const model::Cue &cue, int index);

// A keyframe this near the reference time (inclusive) makes the toggle a removal.
inline constexpr double kKeyframeToggleReachMs = 150;

// What the keyframe toggle does at the present time (the cue's start when there is none).
struct KeyframeToggle
{
    double referenceMs = 0;
    // The time of the first keyframe in list order within reach (not the nearest one); the
    // toggle then removes the keyframes within 50 ms of it.
    std::optional<double> keyframeMs;

    bool removes() const { return keyframeMs.has_value(); }
};

KeyframeToggle keyframeToggleAt(const model::Cue &cue, std::optional<double> currentTimeMs);
// Removes the keyframes by the one in reach, or adds one at the reference time with the box
// now shown.
model::Cue toggledKeyframe(const model::Cue &cue, std::optional<double> currentTimeMs,
                           const model::MaskBox &shownBox);

// Boxes whose top lies above this fraction of the height get the toolbar beneath them.
inline constexpr double kToolbarBelowTopY = 0.12;
inline constexpr double kToolbarGapPx = 8;
inline constexpr double kToolbarMinCentre = 0.05;
inline constexpr double kToolbarMaxCentre = 0.95;

// Where the toolbar sits for a box shown on a picture of width x height pixels, in pixels from
// the picture's top-left corner.
struct ToolbarPlacement
{
    bool below = false;
    // Below the box: the toolbar's top edge; above it: its bottom edge.
    double edgeY = 0;
    double centreX = 0;
};

ToolbarPlacement boxToolbarPlacement(const model::MaskBox &box, double width, double height);

} // namespace veilcast::playback
