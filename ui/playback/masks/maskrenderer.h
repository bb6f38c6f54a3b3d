#pragma once

#include "ui/playback/engine/videoframe.h"
#include "ui/playback/masks/blurmask.h"
#include "ui/playback/masks/maskplan.h"
#include "ui/playback/masks/pixelsurface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veilcast::playback {

inline constexpr std::uint32_t kBlackoutColour = 0xff0a0a0cu;

// Writes the caption of a black box; text needs fonts, which live on the Gui side.
// The media time a frame is presented at: the time its masks are drawn for.
inline model::MediaUs frameMediaTime(const media::VideoFrame &frame)
{
    return model::mediaUsFromMs(frame.timeSeconds * 1000);
}

using CaptionPainter = std::function<void(const PixelRect &rect, const std::string &text)>;

// Draws the masks of the active video cues over a surface in display pixels. Blur and mosaic
// take their pixels from the video frame, never from the surface, so overlapping masks never
// compound; later cues paint over earlier ones. Keeps scratch buffers between frames.
class MaskRenderer
{
public:
    // Clears the surface and draws every planned mask in list order (see planMasks). Draws
    // nothing (and leaves the surface alone) while there is no picture yet.
    void render(const PixelSurface &surface, const media::VideoFrame *frame,
                const std::vector<PlannedMask> &plan, const CaptionPainter &caption = {});

    static void renderBlackout(const PixelSurface &surface, const PixelRect &rect,
                               const std::string &category, const CaptionPainter &caption = {});
    void renderPixelate(const PixelSurface &surface, const media::VideoFrame &frame, const PixelRect &rect,
                        double blockSize);
    // A Gaussian of standard deviation radius (display pixels) over the box's picture, drawn
    // enlarged by 1.5 radius on every side and clipped to the box.
    void renderBlur(const PixelSurface &surface, const media::VideoFrame &frame, const PixelRect &rect,
                    double radius);

private:
    std::vector<std::uint32_t> m_offscreenCanvas; // the mosaic's cells
    BlurMask m_blur;
};

} // namespace veilcast::playback
