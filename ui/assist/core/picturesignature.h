#pragma once

#include <array>
#include <cstdint>

namespace veilcast::assist {

// The size pictures are reduced to before they are compared: enough for the layout of a shot's
// edges, small enough that comparing every picture of a film costs little next to decoding it.
inline constexpr int kSignatureWidth = 128;
inline constexpr int kSignatureHeight = 72;

// What the shot-cut detector keeps of one picture: its colour distribution and where its edges
// lie and which way they run.
struct PictureSignature
{
    static constexpr int kColourBins = 4 * 4 * 4;
    static constexpr int kCellsX = 8;
    static constexpr int kCellsY = 4;
    static constexpr int kOrientations = 4;
    static constexpr int kEdgeBins = kCellsX * kCellsY * kOrientations;

    std::array<float, kColourBins> colour{}; // fractions of the picture, summing to 1
    std::array<float, kEdgeBins> edges{};    // edge strength per cell and direction, summing to at most 1
};

// The signature of a picture of 32-bit pixels in memory order B, G, R, A; at least 3 x 3.
PictureSignature signatureOf(const std::uint8_t *bgra, int width, int height, int stride);

// How different two pictures look, 0 (alike) to 1: the mean of the colour-histogram distance and
// the edge-layout distance (each half the L1 distance of the normalised vectors).
double signatureDistance(const PictureSignature &a, const PictureSignature &b);

} // namespace veilcast::assist
