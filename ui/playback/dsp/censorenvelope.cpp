/*
 * Applies the censor plan to each run of programme sound. Each run first decides whether media
 * time jumped, places the segment cursor and applies the segment in force. Frame by frame it then
 * walks the cursor across segment starts, scales the programme by the ramped gain and adds the
 * faded sine tone. apply() is the one place the filter changes. It sets the programme ramp's
 * target from the filter, duck ratio and volume, and starts or stops the bleep. stopBleep() also
 * arms a countdown that ends the tone.
 */
#include "ui/playback/dsp/censorenvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace veilcast::playback::dsp {

namespace {

using model::AudioFilter;
using model::AudioSegment;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Frame times are sums of doubles; a boundary this close counts as reached, so a cue starting
// exactly on a frame starts on that frame and not the next.
constexpr double kBoundaryToleranceUs = 1e-3;
constexpr double kNever = std::numeric_limits<double>::infinity();

std::uint32_t framesIn(int sampleRate, double seconds)
{
    // At 48000 Hz: 0.010 s is 480 frames, 0.005 s is 240 and 0.020 s is 960.
    return static_cast<std::uint32_t>(std::lround(sampleRate * seconds));
}

std::span<const AudioSegment> segmentsOf(const model::CensorPlan *plan)
{
    if (!plan)
        return {};
    return plan->audioSegments();
}

// Stands in for an empty or null plan: no filter, ratio 1, so apply() brings the programme back to
// the full volume.
constexpr AudioSegment kUncensored{std::numeric_limits<model::MediaUs>::min(), AudioFilter::None, 1};

} // namespace

CensorEnvelope::CensorEnvelope(int sampleRate)
    : m_programmeRamp(framesIn(sampleRate, 0.010))
    , m_bleepFade(framesIn(sampleRate, 0.005))
    , m_toneStop(framesIn(sampleRate, 0.020))
    , m_phaseStep(kTwoPi * kBleepFrequency / sampleRate)
    , m_frameUs(1e6 / sampleRate)
{}

void CensorEnvelope::setVolume(float volume) noexcept
{
    // render() sets the volume on every callback; an unchanged value leaves the running ramp
    // alone.
    if (volume == m_volume)
        return;
    m_volume = volume;
    m_programme.moveTo(programmeTarget(), m_programmeRamp);
}

float CensorEnvelope::programmeTarget() const noexcept
{
    switch (m_filter) {
    case AudioFilter::Mute:
    case AudioFilter::Bleep:
        return 0;
    case AudioFilter::Duck:
        // For example, volume 0.8 with a duck ratio of 0.25 targets 0.2.
        return m_volume * m_duckRatio;
    case AudioFilter::None:
        break;
    }
    return m_volume;
}

void CensorEnvelope::place(const model::CensorPlan *plan, double timeUs) noexcept
{
    const auto segments = segmentsOf(plan);
    if (segments.empty()) {
        m_cursor = 0;
        m_nextStartUs = kNever;
        return;
    }
    auto startUs = [&](std::size_t index) {
        return static_cast<double>(segments[index].start);
    };
    // The cursor is kept when its segment starts at or before the time and the next segment starts
    // after it. That is the usual case for a continuing run, and it avoids the search.
    const bool holds
        = m_cursor < segments.size() && startUs(m_cursor) <= timeUs + kBoundaryToleranceUs
          && (m_cursor + 1 == segments.size() || timeUs + kBoundaryToleranceUs < startUs(m_cursor + 1));
    if (!holds) {
        // Finds the first segment starting after the time; the one before it is in force. A time
        // before every start lands on segment 0.
        const auto after = std::upper_bound(
            segments.begin(), segments.end(), timeUs + kBoundaryToleranceUs,
            [](double t, const AudioSegment &segment) { return t < static_cast<double>(segment.start); });
        m_cursor = after == segments.begin() ? 0 : static_cast<std::size_t>(after - segments.begin()) - 1;
    }
    m_nextStartUs = m_cursor + 1 < segments.size() ? startUs(m_cursor + 1) : kNever;
}

void CensorEnvelope::apply(const AudioSegment &segment, bool jumped) noexcept
{
    const bool changed = segment.filter != m_filter || segment.duckRatio != m_duckRatio;
    // A continuing run with the same segment changes nothing. A jump always resets, so the gain
    // lands at once.
    if (!changed && !jumped)
        return;
    m_filter = segment.filter;
    m_duckRatio = segment.duckRatio;
    m_programme.moveTo(programmeTarget(), jumped ? 0 : m_programmeRamp);
    if (m_filter == AudioFilter::Bleep)
        startBleep();
    else
        stopBleep();
}

void CensorEnvelope::startBleep() noexcept
{
    if (m_bleeping)
        return;
    m_bleeping = true;
    // A bleep that starts again during a fade out keeps the sine's phase running.
    if (!m_toneSounding) {
        m_toneSounding = true;
        m_phase = 0;
    }
    // Zero cancels a pending stop from an earlier fade out.
    m_toneLeft = 0;
    m_bleep.moveTo(kBleepLevel * m_volume, m_bleepFade);
}

void CensorEnvelope::stopBleep() noexcept
{
    if (!m_bleeping)
        return;
    m_bleeping = false;
    m_bleep.moveTo(0, m_bleepFade);
    // The tone stops 960 frames after the fade out starts (at 48000 Hz), well after the 240-frame
    // fade has reached 0.
    m_toneLeft = m_toneStop;
}

void CensorEnvelope::render(const float *programme, float *out, float *monitor, std::size_t frames,
                            const model::CensorPlan *plan, const media::SoundRun &run) noexcept
{
    const auto segments = segmentsOf(plan);
    const double startUs = run.mediaSeconds * 1e6;
    const double stepUs = run.rate * m_frameUs;
    // The first run counts as a jump. Later runs count as one when their start is more than 1000
    // µs from where the last run ended.
    const bool jumped = !m_timed || std::abs(startUs - m_expectedUs) > kContinuityUs;
    place(plan, startUs);
    apply(segments.empty() ? kUncensored : segments[m_cursor], jumped);

    for (std::size_t i = 0; i < frames; ++i) {
        const double timeUs = startUs + static_cast<double>(i) * stepUs;
        // A loop, not a test: several short segments can start within one frame. With no segments
        // m_nextStartUs is infinite, so segments is never indexed empty here.
        while (timeUs + kBoundaryToleranceUs >= m_nextStartUs) {
            ++m_cursor;
            m_nextStartUs
                = m_cursor + 1 < segments.size() ? static_cast<double>(segments[m_cursor + 1].start) : kNever;
            apply(segments[m_cursor], false);
        }
        const float gain = m_programme.next();
        const float left = programme[2 * i] * gain;
        const float right = programme[2 * i + 1] * gain;
        monitor[2 * i] = left;
        monitor[2 * i + 1] = right;
        float tone = 0;
        if (m_toneSounding) {
            tone = m_bleep.next() * static_cast<float>(std::sin(m_phase));
            m_phase += m_phaseStep;
            if (m_phase >= kTwoPi)
                m_phase -= kTwoPi;
            // Counts down only after stopBleep() armed it; reaching 0 silences the tone.
            if (m_toneLeft > 0 && --m_toneLeft == 0)
                m_toneSounding = false;
        }
        out[2 * i] = left + tone;
        out[2 * i + 1] = right + tone;
    }
    m_timed = true;
    // For example, 480 frames at rate 1 and 48000 Hz expect the next run 10000 µs later.
    m_expectedUs = startUs + static_cast<double>(frames) * stepUs;
}

void CensorEnvelope::renderGap(float *out, float *monitor, std::size_t frames) noexcept
{
    // The ramps and tone phase are not advanced, so the envelope resumes where it stopped.
    std::fill_n(out, frames * media::kOutputChannels, 0.0f);
    std::fill_n(monitor, frames * media::kOutputChannels, 0.0f);
}

} // namespace veilcast::playback::dsp
