#pragma once

#include "ui/playback/engine/videoframe.h"
#include "ui/playback/masks/pixelsurface.h"

#include <cstdint>
#include <cstring>

// Small per-pixel helpers shared by the mask passes; 0xAARRGGBB premultiplied pixels.
namespace veilcast::playback::pixels {

inline std::uint32_t load(const std::uint8_t *row, int x)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
    return pixel;
}

// A picture pixel, opaque whatever the decoder left in its fourth byte.
inline std::uint32_t framePixel(const media::VideoFrame &frame, int x, int y)
{
    return load(frame.row(y), x) | 0xff000000u;
}

// a + (b - a) * f / 256 for all four channels, two channels per multiply; f in 0..256.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const std::uint32_t ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// Premultiplied source over destination.
inline std::uint32_t sourceOver(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t alpha = src >> 24;
    if (alpha == 255)
        return src;
    if (alpha == 0)
        return dst;
    const std::uint32_t keep = 255 - alpha;
    auto scale = [keep](std::uint32_t channels) {
        // x * keep / 255, rounded, for two 8-bit channels at once.
        const std::uint32_t t = channels * keep + 0x00800080u;
        return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    };
    return src + (scale(dst & 0x00ff00ffu) | (scale((dst >> 8) & 0x00ff00ffu) << 8));
}

// The rectangle of video pixels under a rectangle of surface pixels.
inline PixelRect sourceRect(const PixelRect &rect, const PixelSurface &surface,
                            const media::VideoFrame &frame)
{
    const double sx = static_cast<double>(frame.width) / surface.width;
    const double sy = static_cast<double>(frame.height) / surface.height;
    return {rect.x * sx, rect.y * sy, rect.w * sx, rect.h * sy};
}

} // namespace veilcast::playback::pixels
