#pragma once

#include <cstdint>

namespace veilcast::playback {

// A drawing surface the masks are painted on: 32-bit premultiplied pixels 0xAARRGGBB (B, G, R, A
// in memory on little-endian machines, as QImage::Format_ARGB32_Premultiplied). Not owned.
struct PixelSurface
{
    std::uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels per row

    std::uint32_t *row(int y) const { return pixels + static_cast<long>(y) * stride; }
};

// A rectangle in display pixels; may be fractional and may reach outside the surface.
struct PixelRect
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// The whole pixels a rectangle covers on a surface: those whose centres lie inside it.
struct PixelSpan
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0; // exclusive
    int y1 = 0; // exclusive

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

PixelSpan coveredPixels(const PixelRect &rect, int width, int height);

} // namespace veilcast::playback
