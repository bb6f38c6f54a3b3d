/*
 * Turns a per-picture track of boxes into few keyframes. sampled() thins it to about one picture
 * per interval. A greedy pass then keeps a sample only where the samples since the last kept one
 * stop lying on a straight line in time within the tolerance, judged by edgeDistance(). Kept
 * samples become keyframes with whole-millisecond times and numbered ids.
 */
#include "ui/assist/core/trackkeyframes.h"

#include <algorithm>
#include <cmath>

namespace veilcast::assist {

namespace {

model::MaskBox lerpBox(const model::MaskBox &a, const model::MaskBox &b, double f)
{
    auto mix = [f](double p, double q) {
        return p + (q - p) * f;
    };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.w, b.w), mix(a.h, b.h)};
}

// The tracked pictures nearest each interval step, first and last included, without repeats.
std::vector<TrackedBox> sampled(const std::vector<TrackedBox> &track, double intervalMs)
{
    std::vector<TrackedBox> samples{track.front()};
    const double start = track.front().timeMs;
    const double step = intervalMs > 0 ? intervalMs : 250;
    size_t at = 0;
    // Needs a non-empty track in time order. Ties go to the later picture, so pictures every 40 ms
    // from 0 to 1000 with step 250 give samples 0, 240, 520, 760 and 1000.
    for (double wanted = start + step; wanted < track.back().timeMs; wanted += step) {
        while (at + 1 < track.size()
               && std::fabs(track[at + 1].timeMs - wanted) <= std::fabs(track[at].timeMs - wanted))
            ++at;
        if (track[at].timeMs > samples.back().timeMs)
            samples.push_back(track[at]);
    }
    if (track.back().timeMs > samples.back().timeMs)
        samples.push_back(track.back());
    return samples;
}

// Whether every sample strictly between `from` and `to` lies on the line between them.
bool linearBetween(const std::vector<TrackedBox> &samples, size_t from, size_t to, double tolerance)
{
    const TrackedBox &a = samples[from];
    const TrackedBox &b = samples[to];
    for (size_t i = from + 1; i < to; ++i) {
        // Samples have strictly increasing times, so the divisor is never zero.
        const double f = (samples[i].timeMs - a.timeMs) / (b.timeMs - a.timeMs);
        if (edgeDistance(lerpBox(a.box, b.box, f), samples[i].box) >= tolerance)
            return false;
    }
    return true;
}

} // namespace

double edgeDistance(const model::MaskBox &a, const model::MaskBox &b)
{
    // For example, {0, 0, 10, 10} against {1, 0, 10, 12} gives max(1, 0, 1, 2) = 2.
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.x + a.w - b.x - b.w),
                     std::fabs(a.y + a.h - b.y - b.h)});
}

std::vector<model::Keyframe> keyframesFromTrack(const std::vector<TrackedBox> &track,
                                                const std::string &stamp, KeyframeSpacing spacing)
{
    std::vector<model::Keyframe> keyframes;
    if (track.empty())
        return keyframes;
    const std::vector<TrackedBox> samples = sampled(track, spacing.intervalMs);
    // Greedy: from each kept keyframe, reach as far as the samples in between stay on the line.
    std::vector<size_t> kept{0};
    size_t anchor = 0;
    for (size_t next = 2; next < samples.size(); ++next) {
        if (!linearBetween(samples, anchor, next, spacing.tolerance)) {
            // The sample before next, the furthest still on the line, becomes the new anchor and
            // is kept.
            anchor = next - 1;
            kept.push_back(anchor);
        }
    }
    if (samples.size() > 1)
        kept.push_back(samples.size() - 1);
    for (size_t index : kept) {
        const TrackedBox &sample = samples[index];
        keyframes.push_back(model::Keyframe{"kf-" + stamp + "-" + std::to_string(keyframes.size()),
                                            std::round(sample.timeMs), sample.box});
    }
    return keyframes;
}

} // namespace veilcast::assist
