#pragma once

#include <QImage>

#include <span>

class QPainter;

namespace veilcast::timeline {

// Draws a waveform summary over a surface `width` × `height`: the dashed centre line, faint
// hairlines, and the mirrored envelope through at most 600 smoothed points, filled brightest at its
// edges and outlined with a soft glow. `start`..`end` is the visible part as fractions of the whole.
// The surface is cleared first; an empty summary leaves it clear.
void drawWaveform(QImage &surface, std::span<const double> levels, double start = 0, double end = 1);

} // namespace veilcast::timeline
