#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Gaussian blur as three successive box filters in each direction, on 32-bit premultiplied
// pixels: the one routine behind the blur masks and the subtitle line's shadow. Each pass is a
// running sum down the columns of a row-major buffer, so the inner loops run along contiguous
// memory and the compiler turns them into vector code; the horizontal passes run the same code
// over the transposed buffer.
namespace veilcast::playback {

// Odd box widths whose three-fold application has the variance of a Gaussian with this
// standard deviation (Kovesi's choice of two neighbouring odd widths).
std::array<int, 3> boxWidthsForGaussian(double sigma);

// How far (in pixels) the three boxes reach beyond a pixel on each side.
int boxReach(const std::array<int, 3> &widths);

// Blurs `width` x `height` contiguous pixels in place with the three boxes down the columns, then
// across; zeros are assumed beyond the block. `scratch` (resized to the block) and `sums` are the
// caller's, so a renderer reuses them from frame to frame.
void gaussianBoxBlur(std::uint32_t *pixels, int width, int height, const std::array<int, 3> &boxes,
                     std::vector<std::uint32_t> &scratch, std::vector<std::uint32_t> &sums);

} // namespace veilcast::playback
