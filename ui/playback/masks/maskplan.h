#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/masks/pixelsurface.h"

#include <string>
#include <vector>

namespace veilcast::playback {

enum class MaskKind { Blackout, Pixelate, Blur };

// One applied video cue as it is drawn at a time on a surface of a given size.
struct PlannedMask
{
    std::size_t cueIndex = 0; // position in the document's cue list
    model::MaskBox box;       // from the keyframe interpolation
    PixelRect rect;           // the box in surface pixels
    MaskKind kind = MaskKind::Blackout;
    double amount = 0; // blur radius or mosaic block, in surface pixels
    std::string category;
};

// The masks at a media time on a surface `width` × `height` showing a picture `sourceWidth`
// pixels wide, in list order. Strengths are stored in source pixels and scaled to the surface,
// so a mask looks the same at any window size and in the hard-burn output; a `sourceWidth` of 0
// or less takes the surface as the source. Cues whose rectangle is empty are left out, and so
// are cues the plan does not apply (disabled, suspended or of an unknown action).
std::vector<PlannedMask> planMasks(const model::CensorPlan &plan, model::MediaUs time, double width,
                                   double height, double sourceWidth);

// Whether any mask is drawn at that time (ignoring the surface).
bool masksActiveAt(const model::CensorPlan &plan, model::MediaUs time);

// "[REDACTED: CATEGORY]", shown only on black boxes wider than 80 and taller than 30 pixels.
std::string redactedCaption(const std::string &category);
bool blackoutShowsCaption(const PixelRect &rect);

} // namespace veilcast::playback
