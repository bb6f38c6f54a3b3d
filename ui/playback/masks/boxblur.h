#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Gaussian blur as three successive box filters in each direction, on 32-bit premultiplied
// pixels. Each pass is a running sum down the columns of a row-major buffer, so the inner loops
// run along contiguous memory and the compiler turns them into vector code; the horizontal
// passes run the same code over the transposed buffer.
namespace veilcast::playback {

// Odd box widths whose three-fold application has the variance of a Gaussian with this
// standard deviation (Kovesi's choice of two neighbouring odd widths).
std::array<int, 3> boxWidthsForGaussian(double sigma);

// How far (in pixels) the three boxes reach beyond a pixel on each side.
int boxReach(const std::array<int, 3> &widths);

// One box pass down the columns: dst row y = mean of src rows y - w/2 .. y + w/2, with zeros
// beyond the buffer. rowBytes counts bytes per row, the rows are contiguous.
void boxPassDown(const std::uint8_t *src, std::uint8_t *dst, int rowBytes, int rows, int width,
                 std::vector<std::uint32_t> &sums);

// dst (h rows of w pixels) from src (w rows of h pixels): dst[y][x] = src[x][y].
void transposePixels(const std::uint32_t *src, int srcWidth, int srcHeight, int srcStride,
                     std::uint32_t *dst);

} // namespace veilcast::playback
