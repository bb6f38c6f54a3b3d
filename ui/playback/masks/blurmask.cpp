#include "ui/playback/masks/blurmask.h"

#include "ui/playback/masks/boxblur.h"
#include "ui/playback/masks/pixelmath.h"

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

namespace {

using pixels::mix;

struct Tap
{
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0; // 0..256 on the second
};

Tap tapAt(double position, int count)
{
    const double clamped = std::clamp(position, 0.0, static_cast<double>(count - 1));
    Tap tap;
    tap.first = static_cast<int>(clamped);
    tap.second = std::min(tap.first + 1, count - 1);
    tap.weight = static_cast<std::uint32_t>(std::lround((clamped - tap.first) * 256));
    return tap;
}

// A read-only picture: either the video frame itself or its averaged cells.
struct Picture
{
    const std::uint8_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;  // bytes
    double originX = 0; // video position of cell (0, 0)'s left/top edge
    double originY = 0;
    double cellW = 1; // video pixels per cell
    double cellH = 1;

    const std::uint8_t *row(int y) const { return pixels + stride * static_cast<size_t>(y); }
};

// One grid axis: how much of each cell the enlarged picture covers (0..256) and where in the
// picture the covered part's centre lies.
struct AxisSample
{
    std::uint32_t coverage = 0;
    Tap tap;
};

std::vector<AxisSample> axisSamples(int origin, int cells, int cellSize, double drawnEdge, double drawnSize,
                                    double sourceEdge, double sourceSize, double pictureOrigin,
                                    double pictureCell, int pictureCount)
{
    std::vector<AxisSample> samples(static_cast<size_t>(cells));
    const double step = sourceSize / drawnSize;
    for (int i = 0; i < cells; ++i) {
        const double lo = std::max<double>(origin + i * cellSize, drawnEdge);
        const double hi = std::min<double>(origin + (i + 1) * cellSize, drawnEdge + drawnSize);
        if (hi <= lo)
            continue;
        AxisSample &sample = samples[static_cast<size_t>(i)];
        sample.coverage = static_cast<std::uint32_t>(std::lround((hi - lo) / cellSize * 256));
        const double video = sourceEdge + ((lo + hi) / 2 - drawnEdge) * step;
        sample.tap = tapAt((video - pictureOrigin) / pictureCell - 0.5, pictureCount);
    }
    return samples;
}

} // namespace

void BlurMask::draw(const PixelSurface &surface, const media::VideoFrame &frame, const PixelRect &rect,
                    double sigmaIn)
{
    const PixelSpan clip = coveredPixels(rect, surface.width, surface.height);
    if (clip.empty() || frame.width <= 0 || frame.height <= 0)
        return;
    const double sigma = std::max(0.0, sigmaIn);
    const double k = sigma * 1.5;
    const PixelRect drawn{rect.x - k, rect.y - k, rect.w + 2 * k, rect.h + 2 * k};
    const PixelRect source = pixels::sourceRect(rect, surface, frame);

    // The coarse grid: s display pixels per cell. Averaging into cells and interpolating back
    // add about a quarter cell squared of variance, which the blur on the grid leaves out.
    const int s = std::clamp(static_cast<int>(std::floor(sigma / 3)), 1, 32);
    const double gridSigma = s == 1 ? sigma : std::sqrt(std::max(0.0, (sigma / s) * (sigma / s) - 0.25));
    const std::array<int, 3> boxes = boxWidthsForGaussian(gridSigma);
    // The boxes' reach (about 3 sigma, beyond the 1.5 sigma enlargement) plus one cell for the
    // interpolation: everything outside the grid is transparent, so zeros at its edge are exact.
    const int margin = boxReach(boxes) + 1;
    const int gx0 = clip.x0 - margin * s;
    const int gy0 = clip.y0 - margin * s;
    const int gw = (clip.width() + s - 1) / s + 2 * margin;
    const int gh = (clip.height() + s - 1) / s + 2 * margin;

    // The picture under the box, averaged over cells of whole video pixels about as large as
    // a grid cell, so fine detail is integrated rather than skipped.
    const double stepX = source.w / drawn.w;
    const double stepY = source.h / drawn.h;
    // At most 256 rows per band keep the band sums within 16 bits.
    const int tx = std::clamp(static_cast<int>(std::floor(s * stepX)), 1, 256);
    const int ty = std::clamp(static_cast<int>(std::floor(s * stepY)), 1, 256);
    Picture picture;
    if (tx == 1 && ty == 1) {
        picture
            = {frame.pixels.data(), frame.width, frame.height, static_cast<size_t>(frame.stride), 0, 0, 1, 1};
    } else {
        const int x0 = std::clamp(static_cast<int>(std::floor(source.x)) - tx, 0, frame.width - 1);
        const int x1 = std::clamp(static_cast<int>(std::ceil(source.x + source.w)) + tx, x0 + 1, frame.width);
        const int y0 = std::clamp(static_cast<int>(std::floor(source.y)) - ty, 0, frame.height - 1);
        const int y1
            = std::clamp(static_cast<int>(std::ceil(source.y + source.h)) + ty, y0 + 1, frame.height);
        const int columns = (x1 - x0 + tx - 1) / tx;
        const int rows = (y1 - y0 + ty - 1) / ty;
        const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
        m_cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        m_rowSums.resize(bytes);
        for (int r = 0; r < rows; ++r) {
            const int band0 = y0 + r * ty;
            const int band1 = std::min(y1, band0 + ty);
            std::fill(m_rowSums.begin(), m_rowSums.end(), std::uint16_t{0});
            std::uint16_t *sums = m_rowSums.data();
            // Tall cells take every other row: the blur that follows is far wider than the gap,
            // and the picture is the hottest memory this pass reads.
            const int rowStep = band1 - band0 >= 4 ? 2 : 1;
            int rowsTaken = 0;
            for (int y = band0; y < band1; y += rowStep, ++rowsTaken) {
                const std::uint8_t *in = frame.row(y) + static_cast<size_t>(x0) * 4;
                for (size_t i = 0; i < bytes; ++i)
                    sums[i] = static_cast<std::uint16_t>(sums[i] + in[i]);
            }
            for (int c = 0; c < columns; ++c) {
                const int first = c * tx;
                const int last = std::min(x1 - x0, first + tx);
                const std::uint32_t count = static_cast<std::uint32_t>((last - first) * rowsTaken);
                std::uint32_t channel[4] = {0, 0, 0, 0};
                for (int x = first; x < last; ++x)
                    for (int b = 0; b < 4; ++b)
                        channel[b] += sums[static_cast<size_t>(x) * 4 + static_cast<size_t>(b)];
                std::uint32_t pixel = 0xff000000u;
                for (int b = 0; b < 3; ++b)
                    pixel |= ((channel[b] + count / 2) / count) << (8 * b);
                m_cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)]
                    = pixel;
            }
        }
        picture = {reinterpret_cast<const std::uint8_t *>(m_cells.data()),
                   columns,
                   rows,
                   static_cast<size_t>(columns) * 4,
                   static_cast<double>(x0),
                   static_cast<double>(y0),
                   static_cast<double>(tx),
                   static_cast<double>(ty)};
    }

    // The enlarged picture on the grid, weighted by how much of each cell it covers.
    const auto across = axisSamples(gx0, gw, s, drawn.x, drawn.w, source.x, source.w, picture.originX,
                                    picture.cellW, picture.width);
    const auto down = axisSamples(gy0, gh, s, drawn.y, drawn.h, source.y, source.h, picture.originY,
                                  picture.cellH, picture.height);
    const size_t area = static_cast<size_t>(gw) * static_cast<size_t>(gh);
    m_grid.assign(area, 0u);
    for (int j = 0; j < gh; ++j) {
        const AxisSample &row = down[static_cast<size_t>(j)];
        if (row.coverage == 0)
            continue;
        const std::uint8_t *top = picture.row(row.tap.first);
        const std::uint8_t *bottom = picture.row(row.tap.second);
        std::uint32_t *out = m_grid.data() + static_cast<size_t>(j) * static_cast<size_t>(gw);
        for (int i = 0; i < gw; ++i) {
            const AxisSample &col = across[static_cast<size_t>(i)];
            if (col.coverage == 0)
                continue;
            const std::uint32_t upper
                = mix(pixels::load(top, col.tap.first), pixels::load(top, col.tap.second), col.tap.weight);
            const std::uint32_t lower = mix(pixels::load(bottom, col.tap.first),
                                            pixels::load(bottom, col.tap.second), col.tap.weight);
            const std::uint32_t opaque = mix(upper, lower, row.tap.weight) | 0xff000000u;
            out[i] = mix(0u, opaque, (row.coverage * col.coverage + 128) >> 8);
        }
    }

    gaussianBoxBlur(m_grid.data(), gw, gh, boxes, m_pass, m_sums);

    // Back to display pixels: each grid row widened to the box's columns, then neighbouring
    // rows blended byte by byte (a loop the compiler vectorises) and laid over the surface.
    const int width = clip.width();
    const size_t wideRow = static_cast<size_t>(width);
    std::vector<Tap> columnTaps(wideRow);
    for (int x = 0; x < width; ++x)
        columnTaps[static_cast<size_t>(x)] = tapAt((clip.x0 + x + 0.5 - gx0) / s - 0.5, gw);
    m_wide.resize(wideRow * static_cast<size_t>(gh));
    for (int j = 0; j < gh; ++j) {
        const std::uint32_t *in = m_grid.data() + static_cast<size_t>(j) * static_cast<size_t>(gw);
        std::uint32_t *out = m_wide.data() + static_cast<size_t>(j) * wideRow;
        for (size_t x = 0; x < wideRow; ++x)
            out[x] = mix(in[columnTaps[x].first], in[columnTaps[x].second], columnTaps[x].weight);
    }
    m_line.resize(wideRow);
    for (int y = clip.y0; y < clip.y1; ++y) {
        const Tap tap = tapAt((y + 0.5 - gy0) / s - 0.5, gh);
        const auto *upper = reinterpret_cast<const std::uint8_t *>(m_wide.data() + wideRow * tap.first);
        const auto *lower = reinterpret_cast<const std::uint8_t *>(m_wide.data() + wideRow * tap.second);
        auto *line = reinterpret_cast<std::uint8_t *>(m_line.data());
        const std::uint32_t f = tap.weight;
        const std::uint32_t g = 256 - f;
        for (size_t b = 0; b < wideRow * 4; ++b)
            line[b] = static_cast<std::uint8_t>((upper[b] * g + lower[b] * f + 128) >> 8);
        // The blur fades in only near the box's edges; inside it is opaque and simply replaces
        // what is there.
        std::uint32_t *out = surface.row(y) + clip.x0;
        const std::uint32_t *in = m_line.data();
        size_t lo = 0;
        while (lo < wideRow && (in[lo] >> 24) != 255)
            ++lo;
        size_t hi = wideRow;
        while (hi > lo && (in[hi - 1] >> 24) != 255)
            --hi;
        for (size_t x = 0; x < lo; ++x)
            out[x] = pixels::sourceOver(in[x], out[x]);
        for (size_t x = hi; x < wideRow; ++x)
            out[x] = pixels::sourceOver(in[x], out[x]);
        std::uint32_t opaque = 0xff000000u;
        for (size_t x = lo; x < hi; ++x)
            opaque &= in[x];
        if ((opaque >> 24) == 255) {
            std::copy(in + lo, in + hi, out + lo);
        } else {
            for (size_t x = lo; x < hi; ++x)
                out[x] = pixels::sourceOver(in[x], out[x]);
        }
    }
}

} // namespace veilcast::playback
