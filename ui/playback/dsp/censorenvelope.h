#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/dsp/audiosource.h"
#include "ui/playback/dsp/linearramp.h"

#include <cstddef>
#include <cstdint>

namespace veilcast::playback::dsp {

// The censor as the listener hears it: mutes, bleeps or ducks the programme at the media time of
// each frame rendered, so every ramp starts on the frame where its cue starts, whatever the
// device buffer, the display refresh or the machine load. Ramps last a fixed number of output
// frames (what is heard), at any playback rate:
//
//   programme gain  10 ms linear ramp to volume x (0 mute/bleep, duck ratio, 1)
//   bleep tone      1000 Hz sine, 5 ms fade in to 0.4 x the volume when the bleep starts (that
//                   level holds until it ends), 5 ms fade out; the tone stops 20 ms after the
//                   fade out starts
//
// Where the media time jumps (a seek, a skip) the programme gain is set at once to what holds at
// the new time: nothing from inside a cue is heard, not even for a ramp. Frames without programme
// (paused, starved) are silent and hold the envelope where it was.
//
// Audio thread only (or a test's loop): no locks, no allocation. The cost per frame does not grow
// with the number of cues: a cursor walks the plan's sound segments and is placed again with a
// binary search only where the time jumps or the plan changes.
class CensorEnvelope
{
public:
    static constexpr double kBleepFrequency = 1000;
    static constexpr float kBleepLevel = 0.4f;
    // Media time that may go missing between two runs and still count as continuous.
    static constexpr double kContinuityUs = 1000;

    explicit CensorEnvelope(int sampleRate = media::kOutputRate);

    // The user's volume: the programme moves to it with the usual ramp; a bleep takes its level
    // from the volume in force when it starts.
    void setVolume(float volume) noexcept;

    // One run of programme sound (interleaved stereo, continuous media time as described by
    // `run`) with its censoring applied: `out` gets the programme after its gain plus the tone,
    // `monitor` the programme after its gain without the tone (interleaved stereo, what the level
    // meter reads). `plan` may be null: nothing is censored.
    void render(const float *programme, float *out, float *monitor, std::size_t frames,
                const model::CensorPlan *plan, const media::SoundRun &run) noexcept;
    // Frames with no programme: silence, and the envelope holds.
    void renderGap(float *out, float *monitor, std::size_t frames) noexcept;

    model::AudioFilter filter() const { return m_filter; }
    float programmeGain() const { return m_programme.value(); }
    bool bleeping() const { return m_bleeping; }
    bool toneSounding() const { return m_toneSounding; }

private:
    void place(const model::CensorPlan *plan, double timeUs) noexcept;
    void apply(const model::AudioSegment &segment, bool jumped) noexcept;
    float programmeTarget() const noexcept;
    void startBleep() noexcept;
    void stopBleep() noexcept;

    const std::uint32_t m_programmeRamp; // frames: 10 ms
    const std::uint32_t m_bleepFade;     // frames: 5 ms
    const std::uint32_t m_toneStop;      // frames from the fade out's start to the tone's stop
    const double m_phaseStep;            // tone phase per frame
    const double m_frameUs;              // output frame length in microseconds

    float m_volume = 1;
    model::AudioFilter m_filter = model::AudioFilter::None;
    float m_duckRatio = 1;
    LinearRamp m_programme{1};
    LinearRamp m_bleep{0};
    bool m_bleeping = false;
    bool m_toneSounding = false;
    std::uint32_t m_toneLeft = 0; // frames until the tone stops; 0 while it holds
    double m_phase = 0;

    // Where the last run ended, to tell a continuation from a jump.
    bool m_timed = false;
    double m_expectedUs = 0;
    // The segment in force and the start of the next one, valid for the run being rendered.
    std::size_t m_cursor = 0;
    double m_nextStartUs = 0;
};

} // namespace veilcast::playback::dsp
