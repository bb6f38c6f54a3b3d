#pragma once

#include "ui/playback/engine/videoframe.h"
#include "ui/playback/masks/pixelsurface.h"

#include <cstdint>
#include <vector>

namespace veilcast::playback {

// The blur mask: the box's picture drawn with smoothing into the box enlarged by 1.5 sigma on
// every side (transparent around it), blurred by a Gaussian of standard deviation sigma and
// composited over the surface inside the box only.
//
// A Gaussian this wide carries nothing finer than a few pixels, so the blur runs on a grid
// coarser by sigma / 3 (the picture area-averaged into it, coverage-weighted at the enlarged
// edge) and is brought back with bilinear interpolation; the grid's own smoothing is taken out
// of the blur's variance. Scratch buffers are kept between frames.
class BlurMask
{
public:
    void draw(const PixelSurface &surface, const media::VideoFrame &frame, const PixelRect &rect,
              double sigma);

private:
    std::vector<std::uint32_t> m_cells;   // the picture averaged over cells of whole video pixels
    std::vector<std::uint16_t> m_rowSums; // per-byte sums of a band of picture rows
    std::vector<std::uint32_t> m_grid;    // the enlarged picture on the coarse grid, then blurred
    std::vector<std::uint32_t> m_pass;
    std::vector<std::uint32_t> m_sums;
    std::vector<std::uint32_t> m_wide; // grid rows widened to the box's pixel columns
    std::vector<std::uint32_t> m_line; // one interpolated row of the box
};

} // namespace veilcast::playback
