#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace veilcast::media {

// Leaves new elements uninitialised on resize: every producer of a frame writes all its pixels,
// so zeroing eight megabytes of a 1080p picture first would only cost time.
template<typename T> struct UninitialisedAllocator : std::allocator<T>
{
    template<typename U> struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template<typename U> UninitialisedAllocator(const UninitialisedAllocator<U> &) noexcept {}
    template<typename U> void construct(U *place) noexcept { ::new (static_cast<void *>(place)) U; }
    template<typename U, typename... Args> void construct(U *place, Args &&...args)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// A decoded picture handed from the engine to the views and the mask renderer: 32-bit pixels
// in memory order B, G, R, A (QImage::Format_RGB32 / Format_ARGB32 on little-endian machines).
// Immutable once published, so any thread may read it; share it with std::shared_ptr.
struct VideoFrame
{
    int width = 0;
    int height = 0;
    int stride = 0;         // bytes per row
    double timeSeconds = 0; // presentation time from the start of the media
    PixelBuffer pixels;     // resize() leaves new bytes unset: write them all

    const std::uint8_t *row(int y) const { return pixels.data() + static_cast<size_t>(y) * stride; }
};

using VideoFramePtr = std::shared_ptr<const VideoFrame>;

} // namespace veilcast::media
