/*
 * Turns the plan's video cues active at a media time into surface-pixel rectangles, each with a
 * mask kind and a strength scaled to the surface. It also supplies the pixel-coverage rule and the
 * blackout caption helpers that the renderer uses.
 */
#include "ui/playback/masks/maskplan.h"

#include "ui/model/text.h"

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

PixelSpan coveredPixels(const PixelRect &rect, int width, int height)
{
    // A pixel belongs to the rectangle when its centre does: x0 <= px + 0.5 < x0 + w.
    auto first = [](double edge) {
        // ceil(edge - 0.5) is the first pixel whose centre lies at or past the edge: edge 2.5
        // gives pixel 2 (centre 2.5), and edge 2.6 gives pixel 3.
        return static_cast<int>(std::ceil(edge - 0.5));
    };
    PixelSpan span;
    span.x0 = std::max(0, first(rect.x));
    span.y0 = std::max(0, first(rect.y));
    span.x1 = std::min(width, first(rect.x + rect.w));
    span.y1 = std::min(height, first(rect.y + rect.h));
    return span;
}

std::vector<PlannedMask> planMasks(const model::CensorPlan &plan, model::MediaUs time, double width,
                                   double height, double sourceWidth)
{
    // A 960-pixel surface showing a 1920-pixel picture gives a scale of 0.5, so a strength of 20
    // source pixels becomes 10.
    const double scale = sourceWidth > 0 ? width / sourceWidth : 1.0;
    std::vector<PlannedMask> masks;
    for (const model::PlannedCue *cue : plan.activeAt(model::CueKind::Video, time)) {
        PlannedMask mask;
        mask.cueIndex = cue->index;
        mask.box = cue->boxAt(time);
        mask.rect = {mask.box.x * width, mask.box.y * height, mask.box.w * width, mask.box.h * height};
        if (mask.rect.w <= 0 || mask.rect.h <= 0)
            continue;
        mask.category = cue->category;
        switch (cue->action) {
        case model::CueAction::Pixelate:
            mask.kind = MaskKind::Pixelate;
            mask.amount = cue->strength * scale;
            break;
        case model::CueAction::Blur:
            mask.kind = MaskKind::Blur;
            mask.amount = cue->strength * scale;
            break;
        // Every other action is drawn as a black box and leaves amount at 0.
        default:
            mask.kind = MaskKind::Blackout;
            break;
        }
        masks.push_back(std::move(mask));
    }
    return masks;
}

bool masksActiveAt(const model::CensorPlan &plan, model::MediaUs time)
{
    return plan.firstActiveAt(model::CueKind::Video, time) != nullptr;
}

std::string redactedCaption(const std::string &category)
{
    return "[REDACTED: " + text::unicodeUpper(category) + "]";
}

bool blackoutShowsCaption(const PixelRect &rect)
{
    return rect.w > 80 && rect.h > 30;
}

} // namespace veilcast::playback
