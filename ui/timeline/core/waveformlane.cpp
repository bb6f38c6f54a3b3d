/*
 * Produces the levels the waveform lane draws for the visible fraction of the media, one per
 * point. A LiveWaveform that has not failed is asked for decoded levels over the matching time
 * span. Each point without a decoded value falls back to linear interpolation in the placeholder
 * summary at the same position.
 */
#include "ui/timeline/core/waveformlane.h"

#include "ui/timeline/core/livewaveform.h"

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

namespace {

// A missing level draws as this, the same as a summary too short for its position.
constexpr double kMissingLevel = 0.05;

// The position 0 … 1 maps to a fractional index; e.g. 5 levels and 0.3 give index 1.2, so 80% of
// levels[1] plus 20% of levels[2].
double levelAtPosition(std::span<const double> levels, double position)
{
    if (levels.empty())
        return kMissingLevel;
    const double last = static_cast<double>(levels.size() - 1);
    const double index = std::clamp(position * last, 0.0, last);
    const auto i0 = static_cast<std::size_t>(index);
    const std::size_t i1 = std::min(levels.size() - 1, i0 + 1);
    const double t = index - static_cast<double>(i0);
    return levels[i0] * (1 - t) + levels[i1] * t;
}

} // namespace

std::size_t waveformPointCount(int width)
{
    const auto third = static_cast<long>(std::lround(width / 3.0));
    // One point per 3 px of lane, kept between 50 and 600.
    return static_cast<std::size_t>(std::max(50L, std::min(third, 600L)));
}

std::vector<double> waveformLaneLevels(const LiveWaveform *waveform, std::span<const double> placeholder,
                                       double durationMs, double start, double end, std::size_t points)
{
    const double s = std::clamp(start, 0.0, 1.0);
    // An end before the start counts as the start, and the span is floored at 0.00001 so it is
    // never zero or negative.
    const double span = std::max(0.00001, std::max(s, std::min(1.0, end)) - s);
    // Points run from start to end inclusive; a single point takes the whole span as its step.
    const double step = points > 1 ? span / static_cast<double>(points - 1) : span;
    auto position = [&](std::size_t k) {
        return s + step * static_cast<double>(k);
    };

    std::vector<std::optional<double>> decoded;
    if (waveform && waveform->state() != LiveWaveform::State::Failed && durationMs > 0) {
        // Each point's time bucket is centred on its position, so the request begins half a step
        // before the first point and covers points whole steps.
        const double firstMs = (s - step / 2) * durationMs;
        decoded
            = waveform->levels(firstMs, firstMs + step * durationMs * static_cast<double>(points), points);
    }
    std::vector<double> out(points);
    for (std::size_t k = 0; k < points; ++k) {
        // A missing, failed or short result, or an empty entry in it, falls back to the
        // placeholder at that point's position.
        const bool known = k < decoded.size() && decoded[k];
        out[k] = known ? *decoded[k] : levelAtPosition(placeholder, position(k));
    }
    return out;
}

} // namespace veilcast::timeline
