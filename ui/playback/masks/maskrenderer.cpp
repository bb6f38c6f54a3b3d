/*
 * Draws the planned masks from the current video frame into a surface. render() first sets every
 * surface row to zero, then paints each mask in plan order, so a later mask covers an earlier one
 * where they overlap. Blackouts are solid fills, with an optional caption painted through the
 * caller's callback. Pixelation samples one frame pixel per cell into m_offscreenCanvas and scales
 * it up by nearest neighbour. Blur is handed to the BlurMask member, which keeps its own scratch
 * buffers between frames.
 */
#include "ui/playback/masks/maskrenderer.h"

#include "ui/playback/masks/pixelmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veilcast::playback {

using pixels::framePixel;
using pixels::sourceRect;

void MaskRenderer::render(const PixelSurface &surface, const media::VideoFrame *frame,
                          const std::vector<PlannedMask> &plan, const CaptionPainter &caption)
{
    // With no pixel buffer or no usable frame, the surface is left as it was, not even cleared.
    if (!surface.pixels || !frame || frame->width <= 0 || frame->height <= 0)
        return;
    for (int y = 0; y < surface.height; ++y)
        std::fill_n(surface.row(y), surface.width, 0u);
    for (const PlannedMask &mask : plan) {
        switch (mask.kind) {
        case MaskKind::Blackout:
            renderBlackout(surface, mask.rect, mask.category, caption);
            break;
        case MaskKind::Pixelate:
            renderPixelate(surface, *frame, mask.rect, mask.amount);
            break;
        case MaskKind::Blur:
            renderBlur(surface, *frame, mask.rect, mask.amount);
            break;
        }
    }
}

void MaskRenderer::renderBlackout(const PixelSurface &surface, const PixelRect &rect,
                                  const std::string &category, const CaptionPainter &caption)
{
    const PixelSpan span = coveredPixels(rect, surface.width, surface.height);
    for (int y = span.y0; y < span.y1; ++y)
        std::fill(surface.row(y) + span.x0, surface.row(y) + span.x1, kBlackoutColour);
    // The caption is requested only when a painter was given and the box is large enough; the
    // callback draws it after the black fill.
    if (caption && blackoutShowsCaption(rect))
        caption(rect, redactedCaption(category));
}

void MaskRenderer::renderPixelate(const PixelSurface &surface, const media::VideoFrame &frame,
                                  const PixelRect &rect, double blockSize)
{
    const PixelSpan span = coveredPixels(rect, surface.width, surface.height);
    if (span.empty() || frame.width <= 0 || frame.height <= 0)
        return;
    // Blocks smaller than a pixel on screen look the same as blocks of one pixel.
    const double block = std::max(1.0, blockSize > 0 ? blockSize : model::kDefaultPixelBlockSize);
    // The cell count is the box size divided by the block, floored, at least 1 and capped at 1e9
    // before the int cast: a 100-pixel-wide box with block 30 gets 3 columns of about 33.3 pixels.
    const int columns = std::max(1, static_cast<int>(std::min(std::floor(rect.w / block), 1e9)));
    const int rows = std::max(1, static_cast<int>(std::min(std::floor(rect.h / block), 1e9)));
    auto cellColumn = [&](int x) {
        // Maps a pixel centre to its cell by proportion, so the cells share the box evenly; the
        // clamp keeps pixels at the clipped edges within range.
        return std::clamp(static_cast<int>(std::floor((x + 0.5 - rect.x) * columns / rect.w)), 0,
                          columns - 1);
    };
    auto cellRow = [&](int y) {
        return std::clamp(static_cast<int>(std::floor((y + 0.5 - rect.y) * rows / rect.h)), 0, rows - 1);
    };
    // Only the cells under the visible part of the box are sampled: a box reaching far past the
    // picture costs no more than one inside it.
    const int c0 = cellColumn(span.x0), c1 = cellColumn(span.x1 - 1);
    const int r0 = cellRow(span.y0), r1 = cellRow(span.y1 - 1);
    const int width = c1 - c0 + 1;

    // One picture pixel per cell, nearest to the cell's centre.
    const PixelRect source = sourceRect(rect, surface, frame);
    m_offscreenCanvas.resize(static_cast<size_t>(width) * static_cast<size_t>(r1 - r0 + 1));
    for (int j = r0; j <= r1; ++j) {
        // Each cell samples at its centre in source coordinates, clamped to the frame, so parts of
        // a box beyond the picture repeat its edge pixels.
        const int sy = std::clamp(static_cast<int>(std::floor(source.y + (j + 0.5) * source.h / rows)), 0,
                                  frame.height - 1);
        for (int i = c0; i <= c1; ++i) {
            const int sx = std::clamp(static_cast<int>(std::floor(source.x + (i + 0.5) * source.w / columns)),
                                      0, frame.width - 1);
            m_offscreenCanvas[static_cast<size_t>(j - r0) * static_cast<size_t>(width)
                              + static_cast<size_t>(i - c0)]
                = framePixel(frame, sx, sy);
        }
    }

    // Scaled up to fill the box, again without smoothing.
    std::vector<int> cellOfColumn(static_cast<size_t>(span.width()));
    // The column-to-cell lookup is computed once per mask rather than once per row.
    for (int x = span.x0; x < span.x1; ++x)
        cellOfColumn[static_cast<size_t>(x - span.x0)] = cellColumn(x) - c0;
    for (int y = span.y0; y < span.y1; ++y) {
        const std::uint32_t *cells
            = m_offscreenCanvas.data() + static_cast<size_t>(cellRow(y) - r0) * static_cast<size_t>(width);
        std::uint32_t *out = surface.row(y);
        for (int x = span.x0; x < span.x1; ++x)
            out[x] = cells[cellOfColumn[static_cast<size_t>(x - span.x0)]];
    }
}

void MaskRenderer::renderBlur(const PixelSurface &surface, const media::VideoFrame &frame,
                              const PixelRect &rect, double radius)
{
    m_blur.draw(surface, frame, rect, radius);
}

} // namespace veilcast::playback
