#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace veilcast::media {

// A decoded picture handed from the engine to the views and the mask renderer: 32-bit pixels
// in memory order B, G, R, A (QImage::Format_RGB32 / Format_ARGB32 on little-endian machines).
// Immutable once published, so any thread may read it; share it with std::shared_ptr.
struct VideoFrame
{
    int width = 0;
    int height = 0;
    int stride = 0;         // bytes per row
    double timeSeconds = 0; // presentation time from the start of the media
    std::vector<std::uint8_t> pixels;

    const std::uint8_t *row(int y) const { return pixels.data() + static_cast<size_t>(y) * stride; }
};

using VideoFramePtr = std::shared_ptr<const VideoFrame>;

} // namespace veilcast::media
