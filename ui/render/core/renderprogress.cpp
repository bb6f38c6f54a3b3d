/*
 * Turns a render's raw counters into percent done, speed and time left, then formats them as one
 * status line. ProgressMeter::measure fills a RenderProgress, and progressLine shows "--" for
 * anything not yet known.
 */
#include "ui/render/core/renderprogress.h"

#include "ui/playback/overlays/transportformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veilcast::render {

namespace {

// Less than this is too early to say how fast the render goes.
constexpr double kSettleSeconds = 0.5;

} // namespace

double RenderProgress::percent() const
{
    // Written as a negation so that both a total of 0 and a NaN total give 0 instead of dividing.
    if (!(totalSeconds > 0))
        return 0;
    return std::clamp(doneSeconds / totalSeconds * 100, 0.0, 100.0);
}

RenderProgress ProgressMeter::measure(std::int64_t frames, double doneSeconds, double elapsedSeconds) const
{
    RenderProgress progress;
    progress.frames = frames;
    progress.doneSeconds = std::max(0.0, doneSeconds);
    progress.totalSeconds = std::max(0.0, m_totalSeconds);
    progress.elapsedSeconds = std::max(0.0, elapsedSeconds);
    // Speed stays unset until half a second has passed and some media is done, which avoids
    // dividing by zero and avoids wild early estimates. For example, 30 s done in 10 s gives 3x,
    // and with a total of 120 s it leaves 90 / 3 = 30 s.
    if (progress.elapsedSeconds >= kSettleSeconds && progress.doneSeconds > 0) {
        progress.speed = progress.doneSeconds / progress.elapsedSeconds;
        progress.secondsLeft = std::max(0.0, progress.totalSeconds - progress.doneSeconds) / progress.speed;
    }
    return progress;
}

std::string progressLine(const RenderProgress &progress)
{
    char speed[32] = "--";
    if (progress.speed > 0)
        std::snprintf(speed, sizeof speed, "%.2fx", progress.speed);
    const std::string left
        = progress.secondsLeft ? playback::formatPreviewTime(std::ceil(*progress.secondsLeft) * 1000) : "--";
    char line[160];
    std::snprintf(line, sizeof line, "frame %lld  %.1f%%  speed %s  time left %s",
                  static_cast<long long>(progress.frames), progress.percent(), speed, left.c_str());
    return line;
}

} // namespace veilcast::render
