#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/engine/videoframe.h"
#include "ui/playback/masks/maskrenderer.h"
#include "ui/playback/masks/pixelsurface.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace veilcast::playback::testframes {

// A picture of fixed noise: every neighbouring pixel differs, so any smoothing shows.
inline media::VideoFrame noiseFrame(int width, int height, unsigned seed = 7)
{
    media::VideoFrame frame;
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    frame.pixels.resize(static_cast<size_t>(frame.stride) * height);
    std::mt19937 random(seed);
    for (auto &byte : frame.pixels)
        byte = static_cast<std::uint8_t>(random() & 0xff);
    for (size_t i = 3; i < frame.pixels.size(); i += 4)
        frame.pixels[i] = 0; // the decoder's fourth byte is not alpha
    return frame;
}

inline std::uint32_t frameAt(const media::VideoFrame &frame, int x, int y)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, frame.row(y) + x * 4, 4);
    return pixel | 0xff000000u;
}

// An owned surface to draw on, transparent at first.
struct TestSurface
{
    std::vector<std::uint32_t> pixels;
    PixelSurface view;

    TestSurface(int width, int height)
        : pixels(static_cast<size_t>(width) * height, 0u)
    {
        view = PixelSurface{pixels.data(), width, height, width};
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * view.stride + x]; }
};

// Draws the masks of `cues` at a time, strengths taken as surface pixels.
inline void renderCues(MaskRenderer &renderer, const PixelSurface &surface, const media::VideoFrame *frame,
                       double timeMs, const std::vector<model::Cue> &cues, const CaptionPainter &caption = {})
{
    const model::CensorPlan plan = model::CensorPlan::build(cues);
    renderer.render(
        surface, frame,
        planMasks(plan, model::mediaUsFromMs(timeMs), surface.width, surface.height, surface.width), caption);
}

inline int channel(std::uint32_t pixel, int index)
{
    return static_cast<int>((pixel >> (index * 8)) & 0xff);
}

} // namespace veilcast::playback::testframes
