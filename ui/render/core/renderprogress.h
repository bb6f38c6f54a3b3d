#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veilcast::render {

// Where a render stands, as the progress line and the render dialog show it.
struct RenderProgress
{
    std::int64_t frames = 0;           // pictures handed to the encoder
    double doneSeconds = 0;            // output time rendered so far
    double totalSeconds = 0;           // the output's expected length (the film less its skips)
    double elapsedSeconds = 0;         // wall-clock time since the render started
    double speed = 0;                  // output seconds rendered per wall-clock second; 0 until known
    std::optional<double> secondsLeft; // none until the speed is known

    // 0..100.
    double percent() const;
};

// Turns the render's counters into progress: the speed is the average since the start (a
// render's pace is steady; an average does not jump about), the time left follows from it.
class ProgressMeter
{
public:
    explicit ProgressMeter(double totalSeconds)
        : m_totalSeconds(totalSeconds)
    {}

    RenderProgress measure(std::int64_t frames, double doneSeconds, double elapsedSeconds) const;

private:
    double m_totalSeconds;
};

// "frame 250  50.0%  speed 1.94x  time left 00:05"; the speed and the time left read "--" until
// they are known.
std::string progressLine(const RenderProgress &progress);

} // namespace veilcast::render
