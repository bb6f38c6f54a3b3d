#include "ui/playback/masks/maskplan.h"

#include "ui/model/keyframes.h"

#include <cctype>
#include <cmath>

namespace veilcast::playback {

PixelSpan coveredPixels(const PixelRect &rect, int width, int height)
{
    // A pixel belongs to the rectangle when its centre does: x0 <= px + 0.5 < x0 + w.
    auto first = [](double edge) {
        return static_cast<int>(std::ceil(edge - 0.5));
    };
    PixelSpan span;
    span.x0 = std::max(0, first(rect.x));
    span.y0 = std::max(0, first(rect.y));
    span.x1 = std::min(width, first(rect.x + rect.w));
    span.y1 = std::min(height, first(rect.y + rect.h));
    return span;
}

std::vector<int> activeVideoCueIndices(const std::vector<model::Cue> &cues, double timeMs)
{
    std::vector<int> active;
    for (size_t i = 0; i < cues.size(); ++i) {
        const model::Cue &cue = cues[i];
        if (cue.type() == "video" && cue.enabled() && cue.isActiveAt(timeMs))
            active.push_back(static_cast<int>(i));
    }
    return active;
}

std::vector<PlannedMask> planMasks(const std::vector<model::Cue> &cues, double timeMs, double width,
                                   double height)
{
    std::vector<PlannedMask> plan;
    for (int index : activeVideoCueIndices(cues, timeMs)) {
        const model::Cue &cue = cues[static_cast<size_t>(index)];
        PlannedMask mask;
        mask.cueIndex = index;
        mask.box = model::getBoxAtTime(cue, timeMs);
        mask.rect = {mask.box.x * width, mask.box.y * height, mask.box.w * width, mask.box.h * height};
        if (mask.rect.w <= 0 || mask.rect.h <= 0)
            continue;
        mask.category = cue.category();
        const std::string action = cue.action();
        const model::CueParams params = cue.params();
        if (action == "blackout") {
            mask.kind = MaskKind::Blackout;
        } else if (action == "pixelate") {
            mask.kind = MaskKind::Pixelate;
            mask.amount = params.pixelBlockSize.value_or(kFallbackPixelBlock);
        } else if (action == "blur") {
            mask.kind = MaskKind::Blur;
            mask.amount = params.blurRadius.value_or(kFallbackBlurRadius);
        }
        plan.push_back(std::move(mask));
    }
    return plan;
}

std::string redactedCaption(const std::string &category)
{
    std::string upper = category;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "[REDACTED: " + upper + "]";
}

bool blackoutShowsCaption(const PixelRect &rect)
{
    return rect.w > 80 && rect.h > 30;
}

} // namespace veilcast::playback
