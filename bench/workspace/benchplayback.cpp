/*
 * Builds the single 1920×1080 frame that BenchPlayback serves, with four bytes per pixel filled
 * with a gradient.
 */
#include "bench/workspace/benchplayback.h"

#include <cstdint>

namespace veilcast::bench {

namespace {

// A gradient, so a blur or a mosaic has something to average.
media::VideoFramePtr makeFrame(int width, int height, double timeMs)
{
    auto frame = std::make_shared<media::VideoFrame>();
    frame->width = width;
    frame->height = height;
    // Rows are packed with no padding, so the buffer is stride × height bytes.
    frame->stride = width * 4;
    // The time is stored in seconds, converted from the milliseconds given.
    frame->timeSeconds = timeMs / 1000;
    frame->pixels.resize(static_cast<size_t>(frame->stride) * height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = frame->pixels.data() + static_cast<size_t>(y) * frame->stride;
        for (int x = 0; x < width; ++x) {
            // The casts wrap at 256, so the pattern repeats every 256 pixels in each direction.
            row[x * 4 + 0] = static_cast<std::uint8_t>(x);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y);
            row[x * 4 + 2] = static_cast<std::uint8_t>(x + y);
            row[x * 4 + 3] = 0xff;
        }
    }
    return frame;
}

} // namespace

BenchPlayback::BenchPlayback(double timeMs)
    : m_timeMs(timeMs)
    , m_frame(makeFrame(1920, 1080, timeMs))
{}

} // namespace veilcast::bench
