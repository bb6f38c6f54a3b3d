#pragma once

#include <algorithm>
#include <cmath>

// What a document's numbers may reach once the censor plan reads them. A hand-edited file may hold
// any JSON number (1e308 included); the plan keeps each inside these bounds, so that no consumer
// (the mask renderer, the audio path, the time codes of every exporter) meets a value it cannot
// represent. `doc check` names every value a reader will bring back inside them.
namespace veilcast::model::limits {

// 99:59:59.999, the longest time an edit decision list's time code (two digits of hours) holds;
// no film comes near it. Times are read within minus to plus this.
inline constexpr double kMaxMediaMs = 359'999'999;

// A region may lie partly or wholly off the picture (a box keyframed to slide in), but never
// further than this many picture sizes, so its pixel rectangle stays a small number.
inline constexpr double kMaxBoxExtent = 10;

// Strengths in source pixels. A blur radius of a thousand pixels already turns any picture into
// one colour; a mosaic block of 4096 pixels is one block over a 4K picture.
inline constexpr double kMaxBlurRadius = 1000;
inline constexpr double kMinPixelBlockSize = 1;
inline constexpr double kMaxPixelBlockSize = 4096;

// Timeline lanes within a kind.
inline constexpr int kMaxTrackIndex = 99;

// The frame size and rate the exporters write into their headers.
inline constexpr double kMaxFrameSize = 65536;
inline constexpr double kMaxFrameRate = 1000;

// `value` within [lo, hi]; a value that is not a number at all (only a program can make one) reads
// as `fallback`.
inline double clampedOr(double value, double lo, double hi, double fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}

inline double clampedMs(double ms)
{
    return clampedOr(ms, -kMaxMediaMs, kMaxMediaMs, 0);
}

inline double clampedBoxValue(double value)
{
    return clampedOr(value, -kMaxBoxExtent, kMaxBoxExtent, 0);
}

} // namespace veilcast::model::limits
