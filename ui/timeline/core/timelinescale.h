#pragma once

#include <string>
#include <vector>

// The geometry every lane of the timeline shares: time and position, the zoom and its limits,
// the ruler's ticks and labels, and the zoom bar's scroll thumb.
namespace veilcast::timeline {

// The laid-out length: media shorter than a second, or none, is drawn as one second.
double effectiveDuration(double durationMs);
// 256 over an hour, 128 over ten minutes, 64 otherwise.
double maxZoom(double effectiveDurationMs);

// t / D × W, and back (clamped to the media).
double timeToX(double timeMs, double effectiveDurationMs, double contentWidth);
double xToTime(double x, double effectiveDurationMs, double contentWidth);

struct RulerTick
{
    double ms = 0;
    double percent = 0;
    bool isMajor = false;
    std::string label; // major ticks only

    bool operator==(const RulerTick &) const = default;
};

// The ticks within one viewport width either side of the visible part, in time order.
// `viewportWidth` 0 or less counts as 1000 (not laid out yet).
std::vector<RulerTick> computeRulerTicks(double effectiveDurationMs, double viewportWidth, double zoom,
                                         double scrollLeft);
// The major step the ruler uses for that scale: the first step of the table covering 85 px, or
// whole hours beyond it.
double rulerMajorStep(double effectiveDurationMs, double contentWidth);
// MM:SS.fff under 100 ms steps, MM:SS.d under a second, MM:SS from a second; hours in front.
std::string formatRulerLabel(double timeMs, double majorStepMs);
// MM:SS, or H:MM:SS from an hour on.
std::string formatClock(double timeMs);

// The wheel over the lanes: up (negative amount) zooms by 1.25, down by 0.8, rounded to one
// decimal (halves upward) and kept within 1 … maxZoom.
double wheelZoom(double zoom, double verticalAmount, double maxZoom);
// After a wheel zoom, the offset that keeps the time under the pointer under it.
double scrollAfterZoom(double scrollLeft, double pointerX, double oldScrollWidth, double newScrollWidth);
// The visible part as fractions of the whole: what the waveform lane draws.
struct VisibleRange
{
    double start = 0;
    double end = 1;
};
VisibleRange visibleRange(double scrollLeft, double scrollWidth, double viewportWidth);

// The zoom bar's buttons: no rounding.
double zoomOut(double zoom);
double zoomIn(double zoom, double maxZoom);

// The zoom bar's thumb, in percent of the track.
struct ScrollThumb
{
    double leftPercent = 0;
    double widthPercent = 100;
};
ScrollThumb scrollThumb(double viewportWidth, double scrollWidth, double scrollLeft);
// A click on the track centres the thumb there where it can; none when nothing scrolls.
double scrollForTrackClick(double clickX, double trackWidth, double thumbWidthPercent, double largestOffset);
// A thumb drag: the offset at the press moved by dx of the usable track; unchanged when the
// track leaves no room.
double scrollForThumbDrag(double offsetAtPress, double dx, double trackWidth, double thumbWidthPercent,
                          double largestOffset);

} // namespace veilcast::timeline
