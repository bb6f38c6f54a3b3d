#pragma once

#include "ui/playback/dsp/audiosource.h"
#include "ui/playback/dsp/paramtimeline.h"
#include "ui/playback/dsp/snapshot.h"
#include "ui/playback/dsp/spscqueue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace veilcast::playback::dsp {

class AudioGraph;

// A gain or frequency of the graph, as the UI thread schedules it. Times are seconds on the graph's
// own clock (AudioGraph::currentTime). Each call queues one change for the audio thread and returns
// false only when the queue is full, in which case nothing was scheduled.
class AudioParam
{
public:
    bool setValueAtTime(float value, double time) const;
    bool linearRampToValueAtTime(float value, double time) const;
    bool cancelScheduledValues(double time) const;
    // The value at the end of the last rendered block.
    float value() const;

private:
    friend class AudioGraph;
    friend class Oscillator;
    AudioParam(AudioGraph *graph, std::uint8_t id)
        : m_graph(graph)
        , m_id(id)
    {}

    AudioGraph *m_graph;
    std::uint8_t m_id;
};

// A sine voice feeding the bleep gain. It sounds from start() until stop(); once its stop time has
// been rendered the voice disconnects itself and its slot can carry a new oscillator.
class Oscillator
{
public:
    AudioParam frequency() const;
    bool start(double when) const;
    bool stop(double when) const;
    std::size_t slot() const { return m_slot; }

private:
    friend class AudioGraph;
    Oscillator(AudioGraph *graph, std::uint8_t slot)
        : m_graph(graph)
        , m_slot(slot)
    {}

    AudioGraph *m_graph;
    std::uint8_t m_slot;
};

enum class GraphState { Suspended, Running, Closed };

// The preview's sound path, fixed in shape:
//
//   source -> master gain -> analyser -> output
//   sine oscillators -> bleep gain ------> output
//
// The UI thread only schedules; render() runs on the audio thread (or a test's loop) and never
// locks, allocates or logs. The graph clock is the count of frames rendered while running.
class AudioGraph
{
public:
    static constexpr std::size_t kVoices = 8;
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

    AudioParam masterGain() { return AudioParam(this, kMasterGain); }
    AudioParam bleepGain() { return AudioParam(this, kBleepGain); }
    // A new sine oscillator (440 Hz, not started) connected to the bleep gain; none when every
    // voice is still sounding or the queue is full.
    std::optional<Oscillator> createOscillator();
    // Oscillators created and not yet stopped and disconnected by the audio thread.
    std::size_t voicesInUse() const;

    // The analyser (Web Audio's AnalyserNode): the last analyserSize() samples of the master gain's
    // output, mixed to mono. Shorter spans take the oldest part of that window.
    std::size_t analyserSize() const { return m_analyserSize; }
    void getFloatTimeDomainData(std::span<float> out);
    void getByteTimeDomainData(std::span<std::uint8_t> out);

    // ---- audio thread ----
    // Fills `frames` interleaved stereo frames.
    void render(float *interleaved, std::size_t frames) noexcept;

private:
    friend class AudioParam;
    friend class Oscillator;

    enum class Op : std::uint8_t { SetValue, LinearRamp, Cancel, VoiceReset, VoiceStart, VoiceStop };
    struct Command
    {
        Op op = Op::SetValue;
        std::uint8_t target = 0;
        float value = 0;
        double time = 0;
    };
    struct Voice
    {
        bool connected = false;
        double startPosition = 0;
        double stopPosition = 0;
        double phase = 0;
    };

    static constexpr std::uint8_t kMasterGain = 0;
    static constexpr std::uint8_t kBleepGain = 1;
    static constexpr std::uint8_t kFirstFrequency = 2;
    static constexpr std::size_t kParams = kFirstFrequency + kVoices;

    bool schedule(Op op, std::uint8_t target, float value, double time);
    void applyCommands() noexcept;
    void renderBlock(float *out, std::size_t frames) noexcept;
    void publishAnalyser() noexcept;

    const int m_sampleRate;           // immutable
    const std::size_t m_analyserSize; // immutable

    SpscQueue<Command, 4096> m_commands; // UI thread pushes, audio thread pops
    std::atomic<media::AudioSource *> m_source{nullptr};
    std::atomic<std::uint64_t> m_renderSequence{0}; // odd while render() runs
    std::atomic<GraphState> m_state{GraphState::Running};
    std::atomic<std::int64_t> m_framesRendered{0};                  // written by the audio thread only
    std::array<std::atomic<float>, kParams> m_publishedValues{};    // written by the audio thread only
    std::array<std::atomic<bool>, kVoices> m_voiceBusy{};           // set by the UI, cleared by audio
    Snapshot<std::array<float, kMaxAnalyserSize>> m_analyserWindow; // audio writes, UI reads

    // Audio thread only.
    std::int64_t m_position = 0;
    std::array<ParamTimeline, kParams> m_params;
    std::array<Voice, kVoices> m_voices{};
    std::array<float, kMaxBlock * kChannels> m_scratch{};
    std::array<float, kMaxAnalyserSize> m_ring{};
    std::size_t m_ringWrite = 0;
};

} // namespace veilcast::playback::dsp
