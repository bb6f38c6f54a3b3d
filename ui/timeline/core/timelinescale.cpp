/*
 * Maps between time and content pixels and derives the ruler, zoom and scroll-bar geometry from
 * that mapping. effectiveDuration gives the laid-out length D that the other functions take, and
 * the content width is the viewport width times the zoom. computeRulerTicks picks a major step
 * through rulerMajorStep, splits it into minor ticks with subdivisions and labels the majors with
 * formatRulerLabel. The zoom helpers return a new zoom, while scrollAfterZoom, visibleRange,
 * scrollThumb and the two scroll functions convert between scroll offset, visible fraction and
 * thumb position.
 */
#include "ui/timeline/core/timelinescale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace veilcast::timeline {

namespace {

constexpr double kMinDurationMs = 1000;
constexpr double kUnlaidViewport = 1000;
constexpr double kMajorSpacingPx = 85;
constexpr double kHourMs = 3600000;
// Ascending steps in ms; rulerMajorStep returns the first step at least as large as the wanted
// one, so the order must stay ascending.
constexpr std::array kSteps{25.0,     33.33,    41.67,    50.0,     100.0,     250.0,     500.0,
                            1000.0,   2000.0,   5000.0,   10000.0,  15000.0,   30000.0,   60000.0,
                            120000.0, 300000.0, 600000.0, 900000.0, 1800000.0, 3600000.0, 7200000.0};

// Minor ticks per major step; e.g. 15000 splits into three 5 s ticks and 30000 into six, 60000 and
// 120000 into four, and larger steps into five.
int subdivisions(double majorStep)
{
    if (majorStep <= 2000)
        return 2;
    if (majorStep <= 10000)
        return 5;
    if (majorStep == 15000)
        return 3;
    if (majorStep == 30000)
        return 6;
    if (majorStep <= 120000)
        return 4;
    return 5;
}

std::string twoDigits(long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

} // namespace

double effectiveDuration(double durationMs)
{
    // A NaN or infinite duration also becomes one second.
    return std::isfinite(durationMs) ? std::max(kMinDurationMs, durationMs) : kMinDurationMs;
}

double maxZoom(double d)
{
    return d > kHourMs ? 256 : d > 600000 ? 128 : 64;
}

double timeToX(double timeMs, double d, double contentWidth)
{
    // Unlike xToTime this does not clamp, so a time past D maps beyond the content width.
    return timeMs / d * contentWidth;
}

double xToTime(double x, double d, double contentWidth)
{
    if (contentWidth <= 0)
        return 0;
    // An x outside the content clamps to 0 or D, and a zero width returns 0 rather than dividing.
    return std::clamp(x / contentWidth, 0.0, 1.0) * d;
}

double rulerMajorStep(double d, double contentWidth)
{
    // The time that 85 px cover at this scale; e.g. D = 60000 over 1000 px wants 5100 ms, which
    // picks 10000.
    const double wanted = d / std::max(1.0, contentWidth) * kMajorSpacingPx;
    for (double step : kSteps)
        if (step >= wanted)
            return step;
    // Past the table's two hours the step is the wanted time rounded up to whole hours.
    return std::ceil(wanted / kHourMs) * kHourMs;
}

std::vector<RulerTick> computeRulerTicks(double d, double viewportWidth, double zoom, double scrollLeft)
{
    const double v = viewportWidth > 0 ? viewportWidth : kUnlaidViewport;
    const double w = v * zoom;
    const double major = rulerMajorStep(d, w);
    const int n = subdivisions(major);
    const double minor = major / n;
    // The window runs from one viewport left of the visible part to one viewport right of it,
    // converted to time and clamped to 0 … D.
    const double from = std::max(0.0, (scrollLeft - v) / w * d);
    const double to = std::min(d, (scrollLeft + 2 * v) / w * d);
    // Ticks sit at whole multiples of the minor step, so they stay aligned whatever the scroll,
    // and the last index never passes D.
    const long long first = std::max(0LL, static_cast<long long>(std::floor(from / minor)));
    const long long last = std::min(static_cast<long long>(std::floor(d / minor)),
                                    static_cast<long long>(std::ceil(to / minor)));
    std::vector<RulerTick> ticks;
    for (long long i = first; i <= last; ++i) {
        RulerTick tick;
        tick.ms = static_cast<double>(i) * minor;
        // Since major = n × minor, every n-th index is a major tick, index 0 included.
        tick.isMajor = i % n == 0;
        tick.percent = tick.ms / d * 100;
        if (tick.isMajor)
            tick.label = formatRulerLabel(tick.ms, major);
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

std::string formatRulerLabel(double timeMs, double majorStepMs)
{
    // Negative times clamp to 0 and fractions of a millisecond are dropped.
    const long long ms = static_cast<long long>(std::floor(std::max(0.0, timeMs)));
    const long long hours = ms / 3600000, minutes = ms / 60000 % 60, seconds = ms / 1000 % 60, f = ms % 1000;
    std::string text = twoDigits(minutes) + ":" + twoDigits(seconds);
    // E.g. 3725400 ms with a 500 ms step gives minutes 2, seconds 5 and f 400, so "02:05.4", then
    // "1:02:05.4" with the unpadded hour.
    if (majorStepMs < 100) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", f);
        text += fraction;
    } else if (majorStepMs < 1000) {
        text += "." + std::to_string(f / 100);
    }
    if (hours > 0)
        text = (majorStepMs < 1000 ? std::to_string(hours) : twoDigits(hours)) + ":" + text;
    return text;
}

std::string formatClock(double timeMs)
{
    const long long s = static_cast<long long>(std::floor(std::max(0.0, timeMs / 1000)));
    const std::string tail = twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
    // Hours are not padded and minutes wrap at 60; e.g. 3725 s gives "1:02:05".
    return s >= 3600 ? std::to_string(s / 3600) + ":" + tail : tail;
}

double wheelZoom(double zoom, double verticalAmount, double maxZoomValue)
{
    const double factor = verticalAmount < 0 ? 1.25 : 0.8;
    // E.g. zoom 1.3 scrolled up gives 1.625, and 16.25 + 0.5 floors to 16, so 1.6; an amount of
    // exactly 0 zooms out.
    const double rounded = std::floor(zoom * factor * 10 + 0.5) / 10;
    return std::clamp(rounded, 1.0, maxZoomValue);
}

double scrollAfterZoom(double scrollLeft, double pointerX, double oldScrollWidth, double newScrollWidth)
{
    if (oldScrollWidth <= 0)
        return scrollLeft;
    // f is the pointer's fraction of the old content; scaling it to the new width and taking off
    // the pointer offset keeps that point under the pointer, with no clamping.
    const double f = (scrollLeft + pointerX) / oldScrollWidth;
    return f * newScrollWidth - pointerX;
}

VisibleRange visibleRange(double scrollLeft, double scrollWidth, double viewportWidth)
{
    if (scrollWidth <= 0)
        return {};
    return {std::max(0.0, scrollLeft / scrollWidth),
            std::min(1.0, (scrollLeft + viewportWidth) / scrollWidth)};
}

double zoomOut(double zoom)
{
    return std::max(1.0, zoom * 0.75);
}

double zoomIn(double zoom, double maxZoomValue)
{
    return std::min(maxZoomValue, zoom * 1.33);
}

ScrollThumb scrollThumb(double viewportWidth, double scrollWidth, double scrollLeft)
{
    ScrollThumb thumb;
    // The thumb never narrows below 4% of the track, and with no content width it fills the track.
    thumb.widthPercent = scrollWidth > 0 ? std::clamp(viewportWidth / scrollWidth * 100, 4.0, 100.0) : 100;
    const double largest = scrollWidth - viewportWidth;
    // The thumb's left runs over the part of the track it does not cover, so the largest offset
    // puts it flush right.
    thumb.leftPercent = largest > 0 ? scrollLeft / largest * (100 - thumb.widthPercent) : 0;
    return thumb;
}

double scrollForTrackClick(double clickX, double trackWidth, double thumbWidthPercent, double largestOffset)
{
    if (largestOffset <= 0 || trackWidth <= 0)
        return 0;
    const double r = std::clamp(clickX / trackWidth, 0.0, 1.0);
    const double w = thumbWidthPercent / 100;
    if (w >= 1)
        return 0;
    // Taking off half the thumb centres it on the click; e.g. a click at 50% with a 20% thumb
    // gives (0.5 - 0.1) / 0.8 = 0.5 of the largest offset.
    return std::clamp((r - w / 2) / (1 - w), 0.0, 1.0) * largestOffset;
}

double scrollForThumbDrag(double offsetAtPress, double dx, double trackWidth, double thumbWidthPercent,
                          double largestOffset)
{
    // Only the track the thumb does not cover maps to the scroll range, so a drag across all of it
    // moves the offset by exactly largestOffset.
    const double usable = trackWidth * (1 - thumbWidthPercent / 100);
    if (usable <= 0)
        return offsetAtPress;
    return std::clamp(offsetAtPress + dx / usable * largestOffset, 0.0, std::max(0.0, largestOffset));
}

} // namespace veilcast::timeline
