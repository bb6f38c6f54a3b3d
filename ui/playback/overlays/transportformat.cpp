/*
 * Works out the transport bar's hover preview: its time label, the card's size from the video's
 * aspect, the card's place on the bar with its arrow, an aspect-ratio label, and up to two cue
 * badges. Every function is a pure calculation, and pixel values round half up.
 */
#include "ui/playback/overlays/transportformat.h"

#include "ui/model/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace veilcast::playback {

namespace {

constexpr double kDefaultAspect = 16.0 / 9.0;

// Halves go up, as the rest of the interface rounds pixels.
double roundHalfUp(double value)
{
    return std::floor(value + 0.5);
}

} // namespace

std::string formatPreviewTime(double ms)
{
    // The milliseconds are dropped, e.g. 3725900 ms becomes 3725 s and gives "01:02:05", while
    // 65000 gives "01:05".
    const long long seconds = ms > 0 ? static_cast<long long>(std::floor(ms / 1000)) : 0;
    const long long hours = seconds / 3600;
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

PreviewCardSize computePreviewCardSize(double videoWidth, double videoHeight, double targetWidth)
{
    const double width = std::clamp(targetWidth, 100.0, 480.0);
    // A zero or negative side selects 16:9. For example, a target of 180 for 1920 x 1080 gives 180
    // x 101, with 101.25 rounded down.
    const double aspect = videoWidth > 0 && videoHeight > 0 ? videoWidth / videoHeight : kDefaultAspect;
    return {static_cast<int>(roundHalfUp(width)), static_cast<int>(roundHalfUp(width / aspect))};
}

PreviewCardPlacement computePreviewCardPlacement(double hoverX, double containerWidth, double cardWidth,
                                                 double margin)
{
    // With no known bar width the card sits at 0 and the arrow stays centred.
    if (containerWidth <= 0)
        return {0, 50};
    // The lower bound is applied last, so a bar narrower than the card keeps the card's left
    // edge at the margin.
    const double left = std::max(
        margin, std::min(std::max(margin, containerWidth - cardWidth - margin), hoverX - cardWidth / 2));
    // Worked example with a bar of 400, a card of 180, margin 8 and hover at 380: left is max(8,
    // min(212, 290)) = 212, and the arrow (380-212)/180*100 ≈ 93.3 clamps to 90. A zero card width
    // gives 50.
    const double arrow = cardWidth > 0 ? (hoverX - left) / cardWidth * 100 : 50;
    return {static_cast<int>(roundHalfUp(left)), std::clamp(arrow, 10.0, 90.0)};
}

std::string previewAspectText(int videoWidth, int videoHeight)
{
    if (videoWidth <= 0 || videoHeight <= 0)
        return "16:9";
    // The ratio is rounded to two decimals, e.g. 1920/1080 = 1.777… becomes 1.78 and prints as
    // "1.78:1". A whole ratio prints without decimals, e.g. 2:1 gives "2:1".
    const double aspect = roundHalfUp(static_cast<double>(videoWidth) / videoHeight * 100) / 100;
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, aspect, std::chars_format::fixed);
    return std::string(text, error == std::errc() ? end : text) + ":1";
}

std::vector<PreviewBadge> previewBadges(const std::vector<model::Cue> &cues, double timeMs)
{
    std::vector<PreviewBadge> badges;
    for (const model::Cue &cue : cues) {
        // The loop stops once two badges are collected, so later cues are never examined.
        if (badges.size() == 2)
            break;
        if (!cue.enabled() || !cue.isActiveAt(timeMs))
            continue;
        const std::string action = cue.action();
        // Any other action, such as blur, gets purple.
        const BadgeTone tone = action == "skip"                        ? BadgeTone::Amber
                               : action == "bleep" || action == "mute" ? BadgeTone::Green
                                                                       : BadgeTone::Purple;
        badges.push_back({text::unicodeUpper(action), tone});
    }
    return badges;
}

} // namespace veilcast::playback
