#include "ui/playback/masks/maskrenderer.h"

#include "testframes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace veilcast::playback;
using namespace veilcast::playback::testframes;
using veilcast::media::VideoFrame;
using veilcast::model::Cue;
using veilcast::model::Json;

namespace {

Cue videoCue(const char *action, double x, double y, double w, double h, const char *extra = "")
{
    std::string text = std::string(R"({"type":"video","action":")") + action
                       + R"(","startMs":0,"endMs":1000,"category":"nudity","box":{"x":)" + std::to_string(x)
                       + R"(,"y":)" + std::to_string(y) + R"(,"w":)" + std::to_string(w) + R"(,"h":)"
                       + std::to_string(h) + "}" + extra + "}";
    return Cue(Json::parse(text));
}

VideoFrame flatFrame(int width, int height, std::uint32_t colour)
{
    VideoFrame frame;
    frame.width = width;
    frame.height = height;
    frame.stride = width * 4;
    frame.pixels.resize(static_cast<size_t>(frame.stride) * height);
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
        std::memcpy(&frame.pixels[i], &colour, 4);
    return frame;
}

// Mean over channels of the standard deviation in a square window.
double localDeviation(const std::function<std::uint32_t(int, int)> &pixel, int cx, int cy, int half)
{
    double total = 0;
    for (int c = 0; c < 3; ++c) {
        double sum = 0, squares = 0, n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                const double v = channel(pixel(x, y), c);
                sum += v;
                squares += v * v;
                ++n;
            }
        total += std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    }
    return total / 3;
}

TEST(MaskRenderer, BlackoutIsNearBlackAndCaptionedWhenLargeEnough)
{
    const VideoFrame frame = noiseFrame(400, 200);
    struct Case
    {
        double w;
        double h;
        bool captioned;
    };
    const Case cases[] = {{80, 40, false}, {81, 31, true}, {81, 30, false}, {200, 100, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w);
        TestSurface surface(400, 200);
        std::vector<std::string> captions;
        MaskRenderer renderer;
        renderCues(renderer, surface.view, &frame, 500,
                   {videoCue("blackout", 0.1, 0.1, c.w / 400, c.h / 200)},
                   [&](const PixelRect &, const std::string &text) { captions.push_back(text); });
        EXPECT_EQ(surface.at(40, 20), kBlackoutColour);
        EXPECT_EQ(surface.at(40 + static_cast<int>(c.w) - 1, 20 + static_cast<int>(c.h) - 1),
                  kBlackoutColour);
        EXPECT_EQ(surface.at(39, 20), 0u); // outside stays clear
        EXPECT_EQ(surface.at(40, 20 + static_cast<int>(c.h)), 0u);
        EXPECT_EQ(captions,
                  c.captioned ? std::vector<std::string>{"[REDACTED: NUDITY]"} : std::vector<std::string>{});
    }
}

TEST(MaskRenderer, MosaicCellsAreUniformAndSizedByTheColumnRowRule)
{
    struct Case
    {
        int surfaceWidth; // the frame is 400 x 200; a smaller surface shows it scaled down
        double w;
        double h;
        double block;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {400, 40, 40, 16, 2, 2},  {400, 10, 40, 16, 1, 2}, {400, 47, 16, 16, 2, 1},
        {400, 100, 60, 30, 3, 2}, {200, 40, 32, 16, 2, 2},
    };
    const VideoFrame frame = noiseFrame(400, 200);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " block " << c.block);
        const int sw = c.surfaceWidth;
        const int sh = sw / 2;
        const double scale = 400.0 / sw;
        const int x0 = 20;
        const int y0 = 10;
        TestSurface surface(sw, sh);
        MaskRenderer renderer;
        renderer.renderPixelate(surface.view, frame, {double(x0), double(y0), c.w, c.h}, c.block);
        const double cellW = c.w / c.columns;
        const double cellH = c.h / c.rows;
        for (int y = y0; y < y0 + static_cast<int>(c.h); ++y)
            for (int x = x0; x < x0 + static_cast<int>(c.w); ++x) {
                const int i = static_cast<int>((x + 0.5 - x0) / cellW); // by pixel centres
                const int j = static_cast<int>((y + 0.5 - y0) / cellH);
                // Each cell shows the picture pixel nearest its centre.
                const int sx = static_cast<int>(std::floor((x0 + (i + 0.5) * cellW) * scale));
                const int sy = static_cast<int>(std::floor((y0 + (j + 0.5) * cellH) * scale));
                ASSERT_EQ(surface.at(x, y), frameAt(frame, sx, sy)) << x << "," << y;
            }
        EXPECT_EQ(surface.at(x0 - 1, y0), 0u);
        EXPECT_EQ(surface.at(x0 + static_cast<int>(c.w), y0), 0u);
    }
}

TEST(MaskRenderer, BlurSmoothsInsideAndLeavesOutsideAlone)
{
    const VideoFrame frame = noiseFrame(320, 180);
    TestSurface surface(320, 180);
    MaskRenderer renderer;
    renderCues(renderer, surface.view, &frame, 0,
               {videoCue("blur", 0.25, 0.25, 0.5, 0.5, R"(,"params":{"blurRadius":6})")});
    auto source = [&](int x, int y) {
        return frameAt(frame, x, y);
    };
    auto drawn = [&](int x, int y) {
        return surface.at(x, y);
    };
    const double before = localDeviation(source, 160, 90, 8);
    const double after = localDeviation(drawn, 160, 90, 8);
    EXPECT_GT(before, 50);
    EXPECT_LT(after, before / 10);
    EXPECT_EQ(surface.at(160, 90) >> 24, 255u);
    for (auto [x, y] : {std::pair{79, 90}, {240, 90}, {160, 44}, {160, 135}, {0, 0}})
        EXPECT_EQ(surface.at(x, y), 0u) << x << "," << y;
}

TEST(MaskRenderer, BlurIsAGaussianOfTheRadiusOverTheEnlargedPicture)
{
    // A flat picture isolates the blur's shape: the colour is kept inside, and the transparent
    // surroundings of the enlarged picture fade in at the box's edge. With the picture reaching
    // 1.5 radius past the edge, a Gaussian of standard deviation = radius leaves Phi(1.5) of it.
    // Narrow and wide radii take different paths through the renderer.
    const std::uint32_t colour = 0xff4080c0u;
    const VideoFrame frame = flatFrame(640, 360, colour);
    // Coverage a Gaussian leaves at d standard deviations inside the edge of a half-plane.
    auto Phi = [](double d) {
        return 0.5 * std::erfc(-d / std::sqrt(2.0));
    };
    for (double radius : {4.0, 12.0, 30.0}) {
        SCOPED_TRACE(radius);
        TestSurface surface(640, 360);
        MaskRenderer renderer;
        renderer.renderBlur(surface.view, frame, {100, 100, 300, 200}, radius);

        EXPECT_EQ(surface.at(250, 200), colour);
        // Pixel 100's centre lies 1.5 radius + 0.5 inside the enlarged picture.
        const double edge = Phi((1.5 * radius + 0.5) / radius);
        EXPECT_NEAR(static_cast<int>(surface.at(100, 200) >> 24), 255 * edge, 3);
        EXPECT_NEAR(static_cast<int>(surface.at(100, 100) >> 24), 255 * edge * edge, 3);
        // Premultiplied: the colour fades with the alpha.
        EXPECT_NEAR(channel(surface.at(100, 200), 0), 0xc0 * edge, 3);
        // A radius further into the box the fade is mostly gone.
        const int inside = 100 + static_cast<int>(radius);
        EXPECT_NEAR(static_cast<int>(surface.at(inside, 200) >> 24), 255 * Phi((2.5 * radius + 0.5) / radius),
                    3);
        EXPECT_EQ(surface.at(99, 200), 0u);
    }
}

TEST(MaskRenderer, WideBlurHasNoVisibleSteps)
{
    // Detail under a wide blur must come out as a smooth field: neighbouring pixels differ by
    // at most a level or two everywhere inside the box.
    const VideoFrame frame = noiseFrame(960, 540, 3);
    TestSurface surface(960, 540);
    MaskRenderer renderer;
    renderer.renderBlur(surface.view, frame, {200, 100, 400, 300}, 24);
    int steepest = 0;
    for (int y = 101; y < 399; ++y)
        for (int x = 201; x < 599; ++x)
            for (int c = 0; c < 3; ++c) {
                steepest = std::max(
                    steepest, std::abs(channel(surface.at(x, y), c) - channel(surface.at(x - 1, y), c)));
                steepest = std::max(
                    steepest, std::abs(channel(surface.at(x, y), c) - channel(surface.at(x, y - 1), c)));
            }
    EXPECT_LE(steepest, 2);
}

TEST(MaskRenderer, LaterBlurOverEarlierBlackBoxShowsBlurredPicture)
{
    const VideoFrame frame = noiseFrame(320, 180);
    const Cue black = videoCue("blackout", 0.1, 0.1, 0.5, 0.5);
    const Cue blur = videoCue("blur", 0.3, 0.3, 0.5, 0.5, R"(,"params":{"blurRadius":4})");
    TestSurface both(320, 180);
    TestSurface blurOnly(320, 180);
    MaskRenderer renderer;
    renderCues(renderer, both.view, &frame, 0, {black, blur});
    renderCues(renderer, blurOnly.view, &frame, 0, {blur});
    // Deep inside the overlap the blur is opaque and equals the blur of the picture alone.
    for (auto [x, y] : {std::pair{130, 80}, {150, 95}, {170, 100}}) {
        EXPECT_EQ(both.at(x, y), blurOnly.at(x, y));
        EXPECT_NE(both.at(x, y), kBlackoutColour);
    }
    EXPECT_EQ(both.at(50, 30), kBlackoutColour); // the black box outside the overlap

    // The other way round the black box covers the blur.
    TestSurface reversed(320, 180);
    renderCues(renderer, reversed.view, &frame, 0, {blur, black});
    EXPECT_EQ(reversed.at(150, 95), kBlackoutColour);
}

TEST(MaskRenderer, DrawsNothingWithoutAPicture)
{
    TestSurface surface(64, 36);
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0x12345678u);
    MaskRenderer renderer;
    renderCues(renderer, surface.view, nullptr, 0, {videoCue("blackout", 0, 0, 1, 1)});
    EXPECT_EQ(surface.at(10, 10), 0x12345678u);

    const VideoFrame frame = noiseFrame(64, 36);
    renderCues(renderer, surface.view, &frame, 5000, {videoCue("blackout", 0, 0, 1, 1)}); // cue ended at 1000
    EXPECT_EQ(surface.at(10, 10), 0u); // cleared, nothing drawn
}

} // namespace
