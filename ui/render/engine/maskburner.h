#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/masks/maskrenderer.h"
#include "ui/render/engine/regionwriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veilcast::render {

// Writes a black box's caption onto a surface; text needs fonts, which live on the Gui side, so
// the caller hands one in (without one, black boxes carry no caption).
using SurfaceCaptionPainter = std::function<void(const playback::PixelSurface &surface,
                                                 const playback::PixelRect &rect, const std::string &text)>;

// Burns the masks of a media time into a decoded picture, drawn by the viewport's own
// MaskRenderer at the picture's own size and in its coordinates (strengths in source pixels),
// exactly as render-frame shows that picture. Only the parts under the masks are converted to BGRA and back,
// so the rest of the picture reaches the encoder untouched and frames without masks cost nothing. Masks whose
// pixels reach into each other are drawn together on one surface, from the unmasked picture,
// so overlapping masks never compound. One thread at a time; keeps its scalers between frames.
class MaskBurner
{
public:
    explicit MaskBurner(SurfaceCaptionPainter caption = {})
        : m_caption(std::move(caption))
    {}

    // `picture` must be writable and planar YUV. False when a conversion failed.
    bool burn(AVFrame &picture, const model::CensorPlan &plan, model::MediaUs time);

private:
    SurfaceCaptionPainter m_caption;
    playback::MaskRenderer m_renderer;
    std::vector<media::FrameConverter> m_readers; // one per group, so a steady layout keeps its scalers
    std::vector<RegionWriter> m_writers;          // one per mask, likewise
    media::VideoFrame m_picture;                  // the unmasked picture, filled where groups lie
    std::vector<std::uint32_t> m_surface;         // the masked picture, likewise
};

} // namespace veilcast::render
