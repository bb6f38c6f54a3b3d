#include "ui/render/engine/maskburner.h"

#include "ui/playback/masks/maskplan.h"

#include <algorithm>
#include <cstring>

namespace veilcast::render {

namespace {

using playback::PixelRect;
using playback::PixelSpan;
using playback::PlannedMask;

// How far beyond its box a mask reads the picture: the blur averages the picture over cells of
// up to 32 pixels and interpolates one further pixel; a mosaic samples inside its box.
int readMargin(const PlannedMask &mask)
{
    return mask.kind == playback::MaskKind::Blur ? 40 : 2;
}

PixelSpan grown(const PixelSpan &span, int margin, int width, int height)
{
    return {std::max(0, span.x0 - margin), std::max(0, span.y0 - margin), std::min(width, span.x1 + margin),
            std::min(height, span.y1 + margin)};
}

bool meet(const PixelSpan &a, const PixelSpan &b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

PixelSpan joined(const PixelSpan &a, const PixelSpan &b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Widened to whole chroma samples (even edges for 4:2:0), within the picture.
PixelSpan onChroma(const PixelSpan &span, int width, int height)
{
    auto down = [](int v) {
        return v & ~1;
    };
    auto up = [](int v, int limit) {
        return std::min(limit, (v + 1) & ~1);
    };
    return {down(span.x0), down(span.y0), up(span.x1, width), up(span.y1, height)};
}

// The scaler converts whole blocks of 16 pixels and may write a block's full width: a region
// as wide as whole blocks keeps it inside the converted frame's rows.
PixelSpan onBlocks(const PixelSpan &span, int width)
{
    constexpr int kBlock = 16;
    PixelSpan out = span;
    const int wanted = (span.width() + kBlock - 1) / kBlock * kBlock;
    if (wanted >= width) {
        out.x0 = 0;
        out.x1 = width;
        return out;
    }
    out.x1 = out.x0 + wanted;
    if (out.x1 > width) {
        out.x0 = (width - wanted) & ~1;
        out.x1 = out.x0 + wanted;
    }
    return out;
}

struct Group
{
    PixelSpan read;
    std::vector<std::size_t> masks; // indexes into the planned masks, in list order
};

} // namespace

bool MaskBurner::burn(AVFrame &picture, const model::CensorPlan &plan, model::MediaUs time)
{
    const int width = picture.width;
    const int height = picture.height;
    const std::vector<PlannedMask> masks = playback::planMasks(plan, time, width, height, width);
    std::vector<Group> groups;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const PixelSpan covered = playback::coveredPixels(masks[i].rect, width, height);
        if (covered.empty())
            continue;
        Group group{grown(covered, readMargin(masks[i]), width, height), {i}};
        // Every group this one reaches into joins it; the joined group may reach further ones.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = groups.begin(); it != groups.end(); ++it) {
                if (meet(it->read, group.read)) {
                    group.read = joined(group.read, it->read);
                    group.masks.insert(group.masks.end(), it->masks.begin(), it->masks.end());
                    groups.erase(it);
                    merged = true;
                    break;
                }
            }
        }
        std::sort(group.masks.begin(), group.masks.end());
        groups.push_back(std::move(group));
    }
    if (groups.empty())
        return true;

    const media::ColourEncoding encoding = media::colourEncodingOf(picture);
    // The masks are drawn in the picture's own coordinates, exactly as the viewport computes them,
    // on buffers the size of the whole picture of which only the groups' regions are filled.
    if (m_picture.width != width || m_picture.height != height) {
        m_picture.width = width;
        m_picture.height = height;
        m_picture.stride = width * 4;
        m_picture.pixels.resize(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
        // With room past the end for the scaler's reads (see RegionWriter).
        m_surface.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 64);
    }
    const playback::PixelSurface surface{m_surface.data(), width, height, width};
    const playback::CaptionPainter caption
        = m_caption ? playback::CaptionPainter(
              [&](const PixelRect &rect, const std::string &text) { m_caption(surface, rect, text); })
                    : playback::CaptionPainter();
    if (m_readers.size() < groups.size())
        m_readers.resize(groups.size());
    std::size_t writer = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const PixelSpan region = onBlocks(onChroma(groups[g].read, width, height), width);
        const media::VideoFramePtr source
            = m_readers[g].convertRegion(&picture, region.x0, region.y0, region.width(), region.height());
        if (!source)
            return false;
        // The surface starts as the picture and takes the masks in list order; blur and mosaic
        // read the unmasked picture.
        const std::size_t rowBytes = static_cast<std::size_t>(region.width()) * 4;
        for (int y = 0; y < source->height; ++y) {
            const std::size_t offset
                = static_cast<std::size_t>(region.y0 + y) * static_cast<std::size_t>(width)
                  + static_cast<std::size_t>(region.x0);
            std::memcpy(m_picture.pixels.data() + offset * 4, source->row(y), rowBytes);
            std::memcpy(m_surface.data() + offset, source->row(y), rowBytes);
        }
        for (std::size_t index : groups[g].masks) {
            const PlannedMask &mask = masks[index];
            switch (mask.kind) {
            case playback::MaskKind::Blackout:
                playback::MaskRenderer::renderBlackout(surface, mask.rect, mask.category, caption);
                break;
            case playback::MaskKind::Pixelate:
                m_renderer.renderPixelate(surface, m_picture, mask.rect, mask.amount);
                break;
            case playback::MaskKind::Blur:
                m_renderer.renderBlur(surface, m_picture, mask.rect, mask.amount);
                break;
            }
        }
        // Only what the masks cover goes back, so the picture around them is never converted.
        for (std::size_t index : groups[g].masks) {
            if (writer >= m_writers.size())
                m_writers.resize(writer + 1);
            if (!m_writers[writer++].write(surface, playback::coveredPixels(masks[index].rect, width, height),
                                           picture, encoding))
                return false;
        }
    }
    return true;
}

} // namespace veilcast::render
