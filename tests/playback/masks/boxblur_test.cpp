#include "ui/playback/masks/boxblur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace veilcast::playback;

namespace {

struct Block
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    int alpha(int x, int y) const
    {
        return static_cast<int>(pixels[static_cast<size_t>(y) * width + x] >> 24);
    }
};

// A wide block (as the subtitle shadow's layer is) holding an opaque square in its middle.
Block squareBlock(int width, int height, int side, std::uint32_t colour)
{
    Block block{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height, 0u)};
    for (int y = (height - side) / 2; y < (height + side) / 2; ++y)
        for (int x = (width - side) / 2; x < (width + side) / 2; ++x)
            block.at(x, y) = colour;
    return block;
}

TEST(GaussianBoxBlur, FollowsTheGaussianAlongBothAxesOfAWideBlock)
{
    const std::uint32_t colour = 0xffc08040u;
    const int side = 9;
    for (double sigma : {2.0, 5.0}) {
        SCOPED_TRACE(sigma);
        Block block = squareBlock(121, 45, side, colour);
        std::vector<std::uint32_t> scratch, sums;
        gaussianBoxBlur(block.pixels.data(), block.width, block.height, boxWidthsForGaussian(sigma), scratch,
                        sums);

        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x) {
                // Symmetric about the centre, so no row or column was shifted or swapped.
                ASSERT_EQ(block.at(x, y), block.at(block.width - 1 - x, block.height - 1 - y))
                    << x << "," << y;
                // Premultiplied channels fade with the alpha.
                const int a = block.alpha(x, y);
                EXPECT_NEAR(static_cast<int>(block.at(x, y) >> 16 & 0xff), a * 0xc0 / 255.0, 2);
            }
        // Close to the true Gaussian of the square everywhere; three boxes only approximate its shape.
        const auto covered = [&](int at, int size) {
            const double lo = (size - side) / 2 - 0.5, hi = lo + side;
            return 0.5
                   * (std::erfc((lo - at) / (sigma * std::sqrt(2.0)))
                      - std::erfc((hi - at) / (sigma * std::sqrt(2.0))));
        };
        int worst = 0;
        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x) {
                const double gaussian = 255 * covered(x, block.width) * covered(y, block.height);
                worst
                    = std::max(worst, static_cast<int>(std::lround(std::abs(block.alpha(x, y) - gaussian))));
            }
        EXPECT_LE(worst, 15); // 6 % of full scale: 12 measured at sigma 2, 2 at sigma 5
    }
}

TEST(GaussianBoxBlur, NoSpreadLeavesPixelsAsTheyWere)
{
    Block block = squareBlock(31, 7, 3, 0xff102030u);
    const std::vector<std::uint32_t> before = block.pixels;
    std::vector<std::uint32_t> scratch, sums;
    gaussianBoxBlur(block.pixels.data(), block.width, block.height, boxWidthsForGaussian(0), scratch, sums);
    EXPECT_EQ(block.pixels, before);
}

} // namespace
