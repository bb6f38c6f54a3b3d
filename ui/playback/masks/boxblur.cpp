#include "ui/playback/masks/boxblur.h"

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

std::array<int, 3> boxWidthsForGaussian(double sigma)
{
    if (!(sigma > 0.3))
        return {1, 1, 1};
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
    return widths;
}

int boxReach(const std::array<int, 3> &widths)
{
    return widths[0] / 2 + widths[1] / 2 + widths[2] / 2;
}

namespace {

// One box pass down the columns: dst row y = mean of src rows y - w/2 .. y + w/2, with zeros
// beyond the buffer. rowBytes counts bytes per row, the rows are contiguous.
void boxPassDown(const std::uint8_t *src, std::uint8_t *dst, int rowBytes, int rows, int width,
                 std::vector<std::uint32_t> &sums)
{
    const int reach = width / 2;
    const size_t n = static_cast<size_t>(rowBytes);
    if (width <= 1) {
        std::copy(src, src + n * static_cast<size_t>(rows), dst);
        return;
    }
    // floor(2^16 / width) keeps the largest mean at 255 after rounding.
    const std::uint32_t scale = 65536u / static_cast<std::uint32_t>(width);
    sums.assign(n, 0);
    std::uint32_t *sum = sums.data();
    for (int y = 0; y < std::min(reach, rows); ++y) {
        const std::uint8_t *in = src + n * static_cast<size_t>(y);
        for (size_t i = 0; i < n; ++i)
            sum[i] += in[i];
    }
    for (int y = 0; y < rows; ++y) {
        const int enter = y + reach;
        const int leave = y - reach;
        if (enter < rows) {
            const std::uint8_t *in = src + n * static_cast<size_t>(enter);
            for (size_t i = 0; i < n; ++i)
                sum[i] += in[i];
        }
        std::uint8_t *out = dst + n * static_cast<size_t>(y);
        if (leave >= 0) {
            const std::uint8_t *old = src + n * static_cast<size_t>(leave);
            for (size_t i = 0; i < n; ++i) {
                out[i] = static_cast<std::uint8_t>((sum[i] * scale + 32768u) >> 16);
                sum[i] -= old[i];
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<std::uint8_t>((sum[i] * scale + 32768u) >> 16);
        }
    }
}

// dst (h rows of w pixels) from src (w rows of h pixels): dst[y][x] = src[x][y].
void transposePixels(const std::uint32_t *src, int srcWidth, int srcHeight, int srcStride, std::uint32_t *dst)
{
    // Tiles keep both the reads and the writes within a few cache lines.
    constexpr int kTile = 16;
    const size_t dstStride = static_cast<size_t>(srcHeight);
    for (int y0 = 0; y0 < srcHeight; y0 += kTile) {
        const int y1 = std::min(srcHeight, y0 + kTile);
        for (int x0 = 0; x0 < srcWidth; x0 += kTile) {
            const int x1 = std::min(srcWidth, x0 + kTile);
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t *in = src + static_cast<size_t>(y) * static_cast<size_t>(srcStride);
                for (int x = x0; x < x1; ++x)
                    dst[static_cast<size_t>(x) * dstStride + static_cast<size_t>(y)] = in[x];
            }
        }
    }
}

} // namespace

void gaussianBoxBlur(std::uint32_t *pixels, int width, int height, const std::array<int, 3> &boxes,
                     std::vector<std::uint32_t> &scratch, std::vector<std::uint32_t> &sums)
{
    if (width <= 0 || height <= 0)
        return;
    scratch.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto *block = reinterpret_cast<std::uint8_t *>(pixels);
    auto *pass = reinterpret_cast<std::uint8_t *>(scratch.data());
    // An odd number of passes each way ends in the scratch, whose transpose brings it back.
    boxPassDown(block, pass, width * 4, height, boxes[0], sums);
    boxPassDown(pass, block, width * 4, height, boxes[1], sums);
    boxPassDown(block, pass, width * 4, height, boxes[2], sums);
    transposePixels(scratch.data(), width, height, width, pixels);
    boxPassDown(block, pass, height * 4, width, boxes[0], sums);
    boxPassDown(pass, block, height * 4, width, boxes[1], sums);
    boxPassDown(block, pass, height * 4, width, boxes[2], sums);
    transposePixels(scratch.data(), height, width, height, pixels);
}

} // namespace veilcast::playback
