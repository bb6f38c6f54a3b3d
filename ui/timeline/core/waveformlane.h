#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace veilcast::timeline {

class LiveWaveform;

// How many points the waveform is drawn through on a surface `width` pixels wide: about one every
// 3 pixels, at least 50 and at most 600, so drawing costs the same for any media and zoom.
std::size_t waveformPointCount(int width);

// The levels the master audio lane draws for the visible stretch `start`..`end` (fractions of the
// media's `durationMs`, clamped as the drawing clamps them), one per point: point k sits at
// start + k / (points − 1) × span and reads the stretch of sound centred on it, so drawing them
// over the range 0..1 puts every level on its own point. Where the sound is not decoded yet, and
// throughout without a waveform or after a failure, the level of `placeholder` at that position
// shows instead.
std::vector<double> waveformLaneLevels(const LiveWaveform *waveform, std::span<const double> placeholder,
                                       double durationMs, double start, double end, std::size_t points);

} // namespace veilcast::timeline
