#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/dsp/audiosource.h"
#include "ui/playback/dsp/censorenvelope.h"
#include "ui/playback/dsp/handoff.h"
#include "ui/playback/dsp/snapshot.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veilcast::playback::dsp {

enum class GraphState { Suspended, Running, Closed };

// The preview's sound path, fixed in shape:
//
//   source -> censor envelope (programme gain) -> analyser -> output
//             censor envelope (bleep tone) ----------------> output
//
// The envelope decides from the censor plan at the media time of the frames it renders (see
// censorenvelope.h). The UI thread hands over the plan and the volume; render() runs on the audio
// thread (or a test's loop) and never locks, allocates, frees or logs. The graph clock is the
// count of frames rendered while running.
class AudioGraph
{
public:
    static constexpr std::size_t kMaxBlock = 1024;
    static constexpr std::size_t kMaxAnalyserSize = 2048;
    static constexpr int kChannels = media::kOutputChannels;

    explicit AudioGraph(int sampleRate = media::kOutputRate, std::size_t analyserSize = 64);
    AudioGraph(const AudioGraph &) = delete;
    AudioGraph &operator=(const AudioGraph &) = delete;

    // ---- UI thread ----
    int sampleRate() const { return m_sampleRate; }
    double currentTime() const;
    std::int64_t framesRendered() const { return m_framesRendered.load(std::memory_order_acquire); }

    GraphState state() const { return m_state.load(std::memory_order_acquire); }
    void resume();
    void suspend();
    // Silences the graph for good; the clock stops.
    void close();

    // Plugs in the programme sound (or unplugs it with null). When this returns, the audio thread
    // no longer reads the previous source, so its owner may destroy it.
    void setSource(media::AudioSource *source);
    media::AudioSource *source() const { return m_source.load(std::memory_order_acquire); }

    // The censor plan the envelope follows from the next rendered frame on; null censors nothing.
    // The plan replaced is released here, on this thread, once the audio thread has let go of it.
    void setPlan(model::CensorPlanPtr plan) { m_plan.publish(std::move(plan)); }
    const model::CensorPlanPtr &plan() const { return m_plan.current(); }
    // Releases replaced plans the audio thread no longer reads (also done by every setPlan).
    void releaseOldPlans() { m_plan.collect(); }
    std::size_t oldPlansHeld() const { return m_plan.retained(); }

    // The user's volume, 0..1: the programme follows with a 10 ms ramp.
    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }

    // The envelope after the last rendered block: the programme gain and whether the bleep tone
    // still sounds (it stops 20 ms after its fade out starts).
    float programmeGain() const { return m_programmeGain.load(std::memory_order_relaxed); }
    bool toneSounding() const { return m_toneSounding.load(std::memory_order_relaxed); }

    // The analyser: the last analyserSize() frames of the programme after its gain (the tone is
    // not in it). Shorter spans take the oldest part of that window. The mono forms mix the two
    // sides; the stereo form fills both sides from one and the same window.
    std::size_t analyserSize() const { return m_analyserSize; }
    void getFloatTimeDomainData(std::span<float> out);
    void getByteTimeDomainData(std::span<std::uint8_t> out);
    void getStereoTimeDomainData(std::span<float> left, std::span<float> right);
    // A sample as the byte forms give it: 128 is silence, full scale reaches 0 and 255.
    static std::uint8_t toAnalyserByte(float sample);

    // ---- audio thread ----
    // Fills `frames` interleaved stereo frames.
    void render(float *interleaved, std::size_t frames) noexcept;

private:
    // `offset`: frames of this device callback rendered before the block.
    void renderBlock(float *out, std::size_t frames, std::size_t offset,
                     const model::CensorPlan *plan) noexcept;
    void publishAnalyser() noexcept;

    const int m_sampleRate;           // immutable
    const std::size_t m_analyserSize; // immutable

    HandOff<model::CensorPlan> m_plan; // UI thread publishes, audio thread reads
    std::atomic<media::AudioSource *> m_source{nullptr};
    std::atomic<std::uint64_t> m_renderSequence{0}; // odd while render() runs
    std::atomic<GraphState> m_state{GraphState::Running};
    std::atomic<float> m_volume{1};                // written by the UI thread
    std::atomic<std::int64_t> m_framesRendered{0}; // written by the audio thread only
    std::atomic<float> m_programmeGain{1};         // written by the audio thread only
    std::atomic<bool> m_toneSounding{false};       // written by the audio thread only
    Snapshot<std::array<float, kMaxAnalyserSize * kChannels>> m_analyserWindow; // audio writes, UI reads

    // Audio thread only.
    std::int64_t m_position = 0;
    CensorEnvelope m_envelope;
    std::array<float, kMaxBlock * kChannels> m_programme{};
    std::array<float, kMaxBlock * kChannels> m_monitor{};     // interleaved
    std::array<float, kMaxAnalyserSize * kChannels> m_ring{}; // interleaved
    std::size_t m_ringWrite = 0;                              // in frames
};

} // namespace veilcast::playback::dsp
