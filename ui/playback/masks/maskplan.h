#pragma once

#include "ui/model/cue.h"
#include "ui/playback/masks/pixelsurface.h"

#include <string>
#include <vector>

namespace veilcast::playback {

inline constexpr double kFallbackBlurRadius = 24;
inline constexpr double kFallbackPixelBlock = 16;

enum class MaskKind { Blackout, Pixelate, Blur, None };

// One active video cue as it is drawn at a time on a surface of a given size.
struct PlannedMask
{
    int cueIndex = 0;   // position in the cue list given
    model::MaskBox box; // from the keyframe interpolation
    PixelRect rect;     // the box in surface pixels
    MaskKind kind = MaskKind::None;
    double amount = 0; // blur radius or mosaic block, in surface pixels
    std::string category;
};

// Video cues that apply at a time: enabled, both ends inclusive, in list order.
std::vector<int> activeVideoCueIndices(const std::vector<model::Cue> &cues, double timeMs);

// What the renderer draws, in list order; cues whose rectangle is empty are left out.
std::vector<PlannedMask> planMasks(const std::vector<model::Cue> &cues, double timeMs, double width,
                                   double height);

// "[REDACTED: CATEGORY]", shown only on black boxes wider than 80 and taller than 30 pixels.
std::string redactedCaption(const std::string &category);
bool blackoutShowsCaption(const PixelRect &rect);

} // namespace veilcast::playback
