/*
 * Collects a live waveform from one or more decoded stretches of sound, each summarised in its own
 * PeakPyramid, and answers column reads from the interface thread. begin() sizes the part list,
 * startPart() activates a part at a frame offset, the add calls feed that part's pyramid, and
 * finish() records the final state. Every public call takes m_mutex. knownEnd() and levelAt() take
 * no lock and are called only from levels() and lengthMs(), which already hold it. Until the state
 * is Done, a column reads as absent while any of its frames inside the known sound lacks an active
 * part.
 */
#include "ui/timeline/core/livewaveform.h"

#include "ui/timeline/core/peaks.h"

#include <algorithm>

namespace veilcast::timeline {

namespace {
// Column edges are fractional frames; coverage within this much counts as whole.
constexpr double kCoverageSlack = 1e-6;
} // namespace

LiveWaveform::LiveWaveform(std::size_t baseBlock)
    : m_baseBlock(baseBlock)
{}

void LiveWaveform::begin(int sampleRate, std::uint64_t statedFrames, std::size_t parts)
{
    std::lock_guard lock(m_mutex);
    m_sampleRate = sampleRate;
    m_statedFrames = statedFrames;
    // Every part starts inactive with an empty pyramid, so reads find no coverage until
    // startPart() runs. At least one part is kept even when `parts` is 0.
    m_parts.assign(std::max<std::size_t>(1, parts), Part{0, PeakPyramid(m_baseBlock), false});
}

void LiveWaveform::startPart(std::size_t part, std::uint64_t firstFrame, std::uint64_t frames)
{
    // The room for the part's blocks is taken before the lock: readers never wait for it, and
    // feeding never has to move the finest blocks.
    std::uint64_t stated = 0;
    std::size_t parts = 0;
    {
        std::lock_guard lock(m_mutex);
        stated = m_statedFrames;
        parts = m_parts.size();
    }
    if (part >= parts)
        return;
    Part fresh{firstFrame, PeakPyramid(m_baseBlock), true};
    // Without an expected length, the part takes an equal split of the frames left from its start.
    // For example, 1,000,000 stated frames in two parts, with part 1 starting at 500,000, gives
    // (1,000,000 − 500,000) / (2 − 1) = 500,000. A share of 0 leaves the pyramid unreserved.
    const std::uint64_t share = frames > 0            ? frames
                                : stated > firstFrame ? (stated - firstFrame) / (parts - part)
                                                      : 0;
    if (share > 0)
        fresh.pyramid.reserve(share + share / 32);
    std::lock_guard lock(m_mutex);
    // The index is checked again because begin() may have resized the list while the lock was
    // released.
    if (part < m_parts.size())
        m_parts[part] = std::move(fresh);
}

void LiveWaveform::dropPart(std::size_t part)
{
    std::lock_guard lock(m_mutex);
    if (part < m_parts.size())
        m_parts[part] = Part{0, PeakPyramid(m_baseBlock), false};
}

void LiveWaveform::addInterleaved(std::size_t part, std::span<const float> samples, int channels)
{
    std::lock_guard lock(m_mutex);
    // Samples for a part that was never started, or was dropped, are discarded.
    if (part < m_parts.size() && m_parts[part].active)
        m_parts[part].pyramid.addInterleaved(samples, channels);
}

void LiveWaveform::addPlanar(std::size_t part, std::span<const float *const> channels, std::size_t frames)
{
    std::lock_guard lock(m_mutex);
    if (part < m_parts.size() && m_parts[part].active)
        m_parts[part].pyramid.addPlanar(channels, frames);
}

void LiveWaveform::finish(State state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
}

LiveWaveform::State LiveWaveform::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

int LiveWaveform::sampleRate() const
{
    std::lock_guard lock(m_mutex);
    return m_sampleRate;
}

std::optional<double> LiveWaveform::knownEnd() const
{
    // Once done, the end is the furthest frame any active part reached, replacing the stated
    // length. Before that, a stated length of 0 means the end is unknown.
    if (m_state == State::Done) {
        double end = 0;
        for (const Part &part : m_parts) {
            if (part.active)
                end = std::max(end, static_cast<double>(part.firstFrame + part.pyramid.frameCount()));
        }
        return end;
    }
    if (m_statedFrames > 0)
        return static_cast<double>(m_statedFrames);
    return std::nullopt;
}

std::optional<double> LiveWaveform::levelAt(double from, double to, std::optional<double> end) const
{
    const double a = std::max(from, 0.0);
    const double b = end ? std::min(to, *end) : to;
    if (b <= a)
        return 0.0; // wholly outside the sound
    double covered = 0;
    double sum = 0;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts[i];
        if (!part.active)
            continue;
        const auto first = static_cast<double>(part.firstFrame);
        // This is the part's decoded stretch before it is trimmed at the next active part's start.
        double last = first + static_cast<double>(part.pyramid.frameCount());
        // A part ends where the next one starts, so a frame fed twice where they meet counts once.
        for (std::size_t next = i + 1; next < m_parts.size(); ++next) {
            if (m_parts[next].active) {
                last = std::min(last, static_cast<double>(m_parts[next].firstFrame));
                break;
            }
        }
        // The column is clipped to this part's stretch. absSum() takes positions relative to the
        // part's first frame.
        const double lo = std::max(a, first);
        const double hi = std::min(b, last);
        if (hi <= lo)
            continue;
        covered += hi - lo;
        sum += part.pyramid.absSum(lo - first, hi - first);
    }
    // While decoding, a column with any uncovered frames beyond the slack is unknown. Once done,
    // gaps are simply left out, and the level averages over covered frames only.
    if (m_state != State::Done && covered < b - a - kCoverageSlack)
        return std::nullopt;
    return covered > 0 ? levelFromAbsSum(sum, covered) : 0.0;
}

std::vector<std::optional<double>> LiveWaveform::levels(double startMs, double endMs,
                                                        std::size_t columns) const
{
    std::vector<std::optional<double>> out(columns);
    std::lock_guard lock(m_mutex);
    if (m_sampleRate <= 0 || columns == 0)
        return out;
    // At 48,000 Hz there are 48 frames per ms. For example, 0 to 1000 ms over 100 columns gives
    // columns 480 frames wide, starting at frames 0, 480, 960 and so on.
    const double framesPerMs = m_sampleRate / 1000.0;
    const double first = startMs * framesPerMs;
    double width = (endMs - startMs) * framesPerMs / static_cast<double>(columns);
    if (width <= 0)
        width = 1; // a point reads the frame under it
    // The end is taken once per read, under the same lock, so every column uses the same end.
    const std::optional<double> end = knownEnd();
    for (std::size_t c = 0; c < columns; ++c) {
        const double from = first + width * static_cast<double>(c);
        out[c] = levelAt(from, from + width, end);
    }
    return out;
}

double LiveWaveform::lengthMs() const
{
    std::lock_guard lock(m_mutex);
    const std::optional<double> end = knownEnd();
    // For example, an end at 96,000 frames at 48,000 Hz gives 2000 ms.
    return end && m_sampleRate > 0 ? *end / m_sampleRate * 1000.0 : 0.0;
}

double LiveWaveform::progress() const
{
    std::lock_guard lock(m_mutex);
    if (m_state == State::Done)
        return 1;
    if (m_statedFrames == 0)
        return 0;
    std::uint64_t decoded = 0;
    for (const Part &part : m_parts)
        decoded += part.active ? part.pyramid.frameCount() : 0;
    // Parts can decode past the stated length, so the ratio is capped at 1.
    return std::min(1.0, static_cast<double>(decoded) / static_cast<double>(m_statedFrames));
}

std::size_t LiveWaveform::memoryBytes() const
{
    std::lock_guard lock(m_mutex);
    std::size_t bytes = sizeof(*this);
    for (const Part &part : m_parts)
        bytes += part.pyramid.memoryBytes();
    return bytes;
}

} // namespace veilcast::timeline
