/*
 * Reduces a BGRA picture to a fixed-size signature and measures how far apart two signatures are.
 * addColours() spreads each pixel over a soft 4 × 4 × 4 colour histogram summing to 1. addEdges()
 * spreads the gradient strength of a grey copy over an 8 × 4 grid of cells and four directions,
 * scaled to sum to at most 1. signatureDistance() averages half the L1 distance of each part.
 */
#include "ui/assist/core/picturesignature.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace veilcast::assist {

namespace {

// Each channel value is shared between the two nearest of four bins, so a slow fade moves weight
// smoothly from bin to bin instead of flipping a whole flat area into the next bin at once.
struct SoftBin
{
    int low = 0;
    float upperWeight = 0;
};

struct SoftBins
{
    std::array<SoftBin, 256> table{};
    SoftBins()
    {
        for (int v = 0; v < 256; ++v) {
            // Bin centres sit at 32, 96, 160 and 224. So v = 128 gives position 1.5, half to bin 1
            // and half to bin 2; values up to 32 go wholly to bin 0, and values from 224 up go
            // wholly to bin 3.
            const float position = std::clamp((static_cast<float>(v) - 32.0f) / 64.0f, 0.0f, 3.0f);
            // Capping low at 2 keeps low + 1 inside the four bins.
            const int low = std::min(static_cast<int>(position), 2);
            table[static_cast<size_t>(v)] = {low, position - static_cast<float>(low)};
        }
    }
};

const SoftBins &softBins()
{
    static const SoftBins bins;
    return bins;
}

// Edge strength below this mean per pixel counts as a dim or flat picture: its edge vector is
// kept short instead of blowing noise up to full weight (the last pictures of a fade to black).
constexpr float kEdgeFloorPerPixel = 8.0f;

void addColours(PictureSignature &signature, const std::uint8_t *bgra, int width, int height, int stride)
{
    const auto &bins = softBins().table;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *pixel = bgra + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const SoftBin b = bins[pixel[0]], g = bins[pixel[1]], r = bins[pixel[2]];
            const float wr[2] = {1 - r.upperWeight, r.upperWeight};
            const float wg[2] = {1 - g.upperWeight, g.upperWeight};
            const float wb[2] = {1 - b.upperWeight, b.upperWeight};
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    // Each pixel adds to the 2 × 2 × 2 bins around its colour, at index (r × 4 +
                    // g) × 4 + b, with weights totalling 1. After the scale below, the histogram
                    // therefore sums to 1.
                    const int base = ((r.low + i) * 4 + (g.low + j)) * 4 + b.low;
                    const float w = wr[i] * wg[j];
                    signature.colour[static_cast<size_t>(base)] += w * wb[0];
                    signature.colour[static_cast<size_t>(base + 1)] += w * wb[1];
                }
        }
    }
    const float scale = 1.0f / static_cast<float>(width * height);
    for (float &bin : signature.colour)
        bin *= scale;
}

// Where a pixel's edge strength goes: shared between the two nearest cell centres along each axis,
// so an edge sliding across a cell border moves its weight over gradually rather than all at once.
struct CellShare
{
    int low = 0;
    float upperWeight = 0;
};

std::vector<CellShare> cellShares(int length, int cells)
{
    std::vector<CellShare> shares(static_cast<size_t>(length));
    const float cellLength = static_cast<float>(length) / static_cast<float>(cells);
    for (int i = 0; i < length; ++i) {
        // Cell centres sit at (k + 0.5) × cellLength. For width 128 in 8 cells of 16, x = 8 gives
        // position 0.03, nearly all to cell 0. x = 127 clamps to 7 and, with low capped at cells −
        // 2, goes wholly to cell 7.
        const float position = std::clamp((static_cast<float>(i) + 0.5f) / cellLength - 0.5f, 0.0f,
                                          static_cast<float>(cells - 1));
        const int low = std::min(static_cast<int>(position), cells - 2);
        shares[static_cast<size_t>(i)] = {low, position - static_cast<float>(low)};
    }
    return shares;
}

void addEdges(PictureSignature &signature, const std::uint8_t *bgra, int width, int height, int stride)
{
    std::vector<int> luma(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *pixel = bgra + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x, pixel += 4)
            luma[static_cast<size_t>(y * width + x)] = (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
    }
    constexpr int kCellsX = PictureSignature::kCellsX;
    constexpr int kOrientations = PictureSignature::kOrientations;
    const std::vector<CellShare> columns = cellShares(width, kCellsX);
    const std::vector<CellShare> rows = cellShares(height, PictureSignature::kCellsY);
    float total = 0;
    for (int y = 1; y + 1 < height; ++y) {
        const CellShare row = rows[static_cast<size_t>(y)];
        for (int x = 1; x + 1 < width; ++x) {
            const int at = y * width + x;
            const int gx = luma[static_cast<size_t>(at + 1)] - luma[static_cast<size_t>(at - 1)];
            const int gy = luma[static_cast<size_t>(at + width)] - luma[static_cast<size_t>(at - width)];
            const int ax = std::abs(gx), ay = std::abs(gy);
            const int magnitude = ax + ay;
            if (magnitude == 0)
                continue;
            // 0 means the gradient runs mostly along x and 1 mostly along y. 2 and 3 are diagonal,
            // split by whether gx and gy share a sign: gx = 5, gy = 4 gives 2, and gx = −5, gy = 4
            // gives 3.
            int direction = 3;
            if (ax > 2 * ay)
                direction = 0;
            else if (ay > 2 * ax)
                direction = 1;
            else if ((gx > 0) == (gy > 0))
                direction = 2;
            const CellShare column = columns[static_cast<size_t>(x)];
            const float strength = static_cast<float>(magnitude);
            const float top = strength * (1 - row.upperWeight), bottom = strength * row.upperWeight;
            const float left = 1 - column.upperWeight, right = column.upperWeight;
            auto bin = [&](int cellY, int cellX) {
                return static_cast<size_t>(((cellY * kCellsX) + cellX) * kOrientations + direction);
            };
            signature.edges[bin(row.low, column.low)] += top * left;
            signature.edges[bin(row.low, column.low + 1)] += top * right;
            signature.edges[bin(row.low + 1, column.low)] += bottom * left;
            signature.edges[bin(row.low + 1, column.low + 1)] += bottom * right;
            total += strength;
        }
    }
    // Taking the larger of the total and 8 per pixel keeps the sum at most 1. For 128 × 72 the
    // floor is 73,728, so a near-black picture with total 5,000 sums to about 0.07.
    const float norm = std::max(total, kEdgeFloorPerPixel * static_cast<float>(width * height));
    for (float &bin : signature.edges)
        bin /= norm;
}

double halfL1(const float *a, const float *b, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
    return sum / 2;
}

} // namespace

PictureSignature signatureOf(const std::uint8_t *bgra, int width, int height, int stride)
{
    PictureSignature signature;
    // Both helpers add into the zeroed arrays of a fresh signature.
    addColours(signature, bgra, width, height, stride);
    addEdges(signature, bgra, width, height, stride);
    return signature;
}

double signatureDistance(const PictureSignature &a, const PictureSignature &b)
{
    const double colour = halfL1(a.colour.data(), b.colour.data(), a.colour.size());
    const double edges = halfL1(a.edges.data(), b.edges.data(), a.edges.size());
    return std::min(1.0, (colour + edges) / 2);
}

} // namespace veilcast::assist
