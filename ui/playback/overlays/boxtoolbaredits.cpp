/*
 * Quick edits of a video cue for the box toolbar, each returning a changed copy, and where the
 * toolbar sits beside a box. withMaskKind rewrites the params so only the strength the new kind
 * uses remains; keyframeToggleAt decides whether the keyframe button removes or adds, and
 * toggledKeyframe carries out that decision.
 */
#include "ui/playback/overlays/boxtoolbaredits.h"

#include "ui/model/keyframes.h"

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

double toolbarRadius(const model::Cue &cue)
{
    const std::optional<double> radius = cue.params().blurRadius;
    // A stored 0 counts as absent, so the slider never shows a zero radius.
    return radius && *radius != 0 ? *radius : kToolbarRadiusSlider.fallback;
}

model::Cue withToolbarRadius(const model::Cue &cue, double radius)
{
    return model::Cue(cue).setParam("blurRadius", radius);
}

model::Cue withMaskKind(const model::Cue &cue, std::string_view kind)
{
    auto it = cue.json().find("params");
    // Params are copied from the cue's raw JSON so unknown members survive; a missing or
    // non-object params starts empty. Example: a blur switched to "pixelate" loses blurRadius and
    // gets pixelBlockSize 20.
    model::Json params = it != cue.json().end() && it->is_object() ? *it : model::Json::object();
    if (kind == "blur")
        model::setMember(params, "blurRadius", model::jsonNumber(toolbarRadius(cue)));
    else
        params.erase("blurRadius");
    if (kind == "pixelate")
        model::setMember(params, "pixelBlockSize", model::jsonNumber(kToolbarPixelBlockSize));
    else
        params.erase("pixelBlockSize");
    return model::Cue(cue).setAction(std::string(kind)).set("params", std::move(params));
}

model::Cue withTrackLayer(const model::Cue &cue, int index)
{
    return model::Cue(cue).setTrackIndex(std::clamp(index, 0, kVideoTrackLayers - 1));
}

KeyframeToggle keyframeToggleAt(const model::Cue &cue, std::optional<double> currentTimeMs)
{
    KeyframeToggle toggle;
    toggle.referenceMs = currentTimeMs.value_or(cue.startMs());
    for (const model::Keyframe &keyframe : cue.keyframes()) {
        // Stops at the first keyframe within 150 ms in list order, which need not be the nearest
        // one.
        if (std::abs(keyframe.timeMs - toggle.referenceMs) <= kKeyframeToggleReachMs) {
            toggle.keyframeMs = keyframe.timeMs;
            break;
        }
    }
    return toggle;
}

model::Cue toggledKeyframe(const model::Cue &cue, std::optional<double> currentTimeMs,
                           const model::MaskBox &shownBox)
{
    const KeyframeToggle toggle = keyframeToggleAt(cue, currentTimeMs);
    if (toggle.removes())
        return model::removeKeyframe(cue, *toggle.keyframeMs);
    return model::upsertKeyframe(cue, toggle.referenceMs, shownBox);
}

ToolbarPlacement boxToolbarPlacement(const model::MaskBox &box, double width, double height)
{
    ToolbarPlacement placement;
    placement.below = box.y < kToolbarBelowTopY;
    placement.edgeY
        = placement.below ? (box.y + box.h) * height + kToolbarGapPx : box.y * height - kToolbarGapPx;
    // The centre is held within 5%..95% of the width. Example: box x 0.9, w 0.2 on a 1000-pixel
    // picture gives centre 1.0, clamped to 0.95, so 950.
    placement.centreX = std::clamp(box.x + box.w / 2, kToolbarMinCentre, kToolbarMaxCentre) * width;
    return placement;
}

} // namespace veilcast::playback
