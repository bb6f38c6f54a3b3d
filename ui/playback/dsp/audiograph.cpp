#include "ui/playback/dsp/audiograph.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace veilcast::playback::dsp {

namespace {
constexpr float kDefaultFrequency = 440.0f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
} // namespace

// ---- handles ----

bool AudioParam::setValueAtTime(float value, double time) const
{
    return m_graph->schedule(AudioGraph::Op::SetValue, m_id, value, time);
}

bool AudioParam::linearRampToValueAtTime(float value, double time) const
{
    return m_graph->schedule(AudioGraph::Op::LinearRamp, m_id, value, time);
}

bool AudioParam::cancelScheduledValues(double time) const
{
    return m_graph->schedule(AudioGraph::Op::Cancel, m_id, 0, time);
}

float AudioParam::value() const
{
    return m_graph->m_publishedValues[m_id].load(std::memory_order_relaxed);
}

AudioParam Oscillator::frequency() const
{
    return AudioParam(m_graph, static_cast<std::uint8_t>(AudioGraph::kFirstFrequency + m_slot));
}

bool Oscillator::start(double when) const
{
    return m_graph->schedule(AudioGraph::Op::VoiceStart, m_slot, 0, when);
}

bool Oscillator::stop(double when) const
{
    return m_graph->schedule(AudioGraph::Op::VoiceStop, m_slot, 0, when);
}

// ---- UI thread ----

AudioGraph::AudioGraph(int sampleRate, std::size_t analyserSize)
    : m_sampleRate(sampleRate)
    , m_analyserSize(std::clamp<std::size_t>(analyserSize, 1, kMaxAnalyserSize))
{
    m_params[kMasterGain].reset(1.0f);
    m_params[kBleepGain].reset(1.0f);
    m_publishedValues[kMasterGain].store(1.0f);
    m_publishedValues[kBleepGain].store(1.0f);
    for (std::size_t voice = 0; voice < kVoices; ++voice) {
        m_params[kFirstFrequency + voice].reset(kDefaultFrequency);
        m_publishedValues[kFirstFrequency + voice].store(kDefaultFrequency);
    }
}

double AudioGraph::currentTime() const
{
    return static_cast<double>(framesRendered()) / m_sampleRate;
}

void AudioGraph::resume()
{
    GraphState expected = GraphState::Suspended;
    m_state.compare_exchange_strong(expected, GraphState::Running, std::memory_order_acq_rel);
}

void AudioGraph::suspend()
{
    GraphState expected = GraphState::Running;
    m_state.compare_exchange_strong(expected, GraphState::Suspended, std::memory_order_acq_rel);
}

void AudioGraph::close()
{
    m_state.store(GraphState::Closed, std::memory_order_release);
}

void AudioGraph::setSource(media::AudioSource *source)
{
    // Sequentially consistent on both sides: either the render that is running now already sees
    // the new source, or this thread sees the render in progress and waits for it to end.
    m_source.store(source);
    const std::uint64_t sequence = m_renderSequence.load();
    if (sequence & 1u) {
        while (m_renderSequence.load() == sequence)
            std::this_thread::yield();
    }
}

std::optional<Oscillator> AudioGraph::createOscillator()
{
    for (std::size_t slot = 0; slot < kVoices; ++slot) {
        if (m_voiceBusy[slot].load(std::memory_order_acquire))
            continue;
        m_voiceBusy[slot].store(true, std::memory_order_relaxed);
        if (!schedule(Op::VoiceReset, static_cast<std::uint8_t>(slot), 0, 0)) {
            m_voiceBusy[slot].store(false, std::memory_order_relaxed);
            return std::nullopt;
        }
        return Oscillator(this, static_cast<std::uint8_t>(slot));
    }
    return std::nullopt;
}

std::size_t AudioGraph::voicesInUse() const
{
    std::size_t count = 0;
    for (const auto &busy : m_voiceBusy)
        count += busy.load(std::memory_order_acquire) ? 1 : 0;
    return count;
}

void AudioGraph::getFloatTimeDomainData(std::span<float> out)
{
    const auto &window = m_analyserWindow.read();
    const std::size_t count = std::min(out.size(), m_analyserSize);
    std::copy_n(window.begin(), count, out.begin());
}

void AudioGraph::getByteTimeDomainData(std::span<std::uint8_t> out)
{
    const auto &window = m_analyserWindow.read();
    const std::size_t count = std::min(out.size(), m_analyserSize);
    for (std::size_t i = 0; i < count; ++i) {
        const double scaled = std::floor(128.0 * (1.0 + static_cast<double>(window[i])));
        out[i] = static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
    }
}

bool AudioGraph::schedule(Op op, std::uint8_t target, float value, double time)
{
    return m_commands.push(Command{op, target, value, time});
}

// ---- audio thread ----

void AudioGraph::render(float *interleaved, std::size_t frames) noexcept
{
    m_renderSequence.fetch_add(1);
    const GraphState state = m_state.load(std::memory_order_acquire);
    if (state != GraphState::Closed)
        applyCommands();
    if (state != GraphState::Running) {
        std::fill_n(interleaved, frames * kChannels, 0.0f);
    } else {
        while (frames > 0) {
            const std::size_t block = std::min(frames, kMaxBlock);
            renderBlock(interleaved, block);
            interleaved += block * kChannels;
            frames -= block;
        }
        publishAnalyser();
        for (std::size_t id = 0; id < kParams; ++id)
            m_publishedValues[id].store(m_params[id].value(), std::memory_order_relaxed);
        m_framesRendered.store(m_position, std::memory_order_release);
    }
    m_renderSequence.fetch_add(1);
}

void AudioGraph::applyCommands() noexcept
{
    Command command;
    if (!m_commands.pop(command))
        return;
    // Anchoring only when something changes keeps the rendered samples independent of how the
    // device happens to slice its callbacks.
    for (auto &param : m_params)
        param.anchor(m_position);
    do {
        const double position = command.time * m_sampleRate;
        switch (command.op) {
        // A change already due takes effect now, so a cancel queued right behind it (from the
        // same moment on the UI thread) holds it instead of erasing it unheard.
        case Op::SetValue:
            m_params[command.target].insert(AutomationKind::SetValue, position, command.value);
            m_params[command.target].anchor(m_position);
            break;
        case Op::LinearRamp:
            m_params[command.target].insert(AutomationKind::LinearRamp, position, command.value);
            m_params[command.target].anchor(m_position);
            break;
        case Op::Cancel:
            m_params[command.target].cancelFrom(position);
            break;
        case Op::VoiceReset:
            m_voices[command.target] = Voice{true, HUGE_VAL, HUGE_VAL, 0.0};
            m_params[kFirstFrequency + command.target].reset(kDefaultFrequency);
            m_params[kFirstFrequency + command.target].anchor(m_position);
            break;
        case Op::VoiceStart:
            m_voices[command.target].startPosition = std::max(position, static_cast<double>(m_position));
            break;
        case Op::VoiceStop:
            m_voices[command.target].stopPosition = position;
            break;
        }
    } while (m_commands.pop(command));
}

void AudioGraph::renderBlock(float *out, std::size_t frames) noexcept
{
    std::size_t pulled = 0;
    if (media::AudioSource *source = m_source.load())
        pulled = std::min(source->pull(m_scratch.data(), frames), frames);
    std::fill(m_scratch.begin() + static_cast<std::ptrdiff_t>(pulled * kChannels),
              m_scratch.begin() + static_cast<std::ptrdiff_t>(frames * kChannels), 0.0f);

    ParamTimeline &master = m_params[kMasterGain];
    ParamTimeline &bleep = m_params[kBleepGain];
    const double phaseStep = kTwoPi / m_sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int64_t position = m_position + static_cast<std::int64_t>(i);
        const float gain = master.valueAt(position);
        const float left = m_scratch[2 * i] * gain;
        const float right = m_scratch[2 * i + 1] * gain;
        m_ring[m_ringWrite] = 0.5f * (left + right);
        m_ringWrite = (m_ringWrite + 1) % m_analyserSize;

        double tone = 0;
        for (std::size_t slot = 0; slot < kVoices; ++slot) {
            Voice &voice = m_voices[slot];
            if (!voice.connected)
                continue;
            const double at = static_cast<double>(position);
            if (at >= voice.stopPosition) {
                voice.connected = false;
                m_voiceBusy[slot].store(false, std::memory_order_release);
                continue;
            }
            const float frequency = m_params[kFirstFrequency + slot].valueAt(position);
            if (at < voice.startPosition)
                continue;
            tone += std::sin(voice.phase);
            voice.phase = std::fmod(voice.phase + phaseStep * frequency, kTwoPi);
        }
        const float bleepSample = bleep.valueAt(position) * static_cast<float>(tone);
        out[2 * i] = left + bleepSample;
        out[2 * i + 1] = right + bleepSample;
    }
    m_position += static_cast<std::int64_t>(frames);
}

void AudioGraph::publishAnalyser() noexcept
{
    auto &window = m_analyserWindow.back();
    // Oldest first: the ring's write index points at the oldest sample.
    for (std::size_t i = 0; i < m_analyserSize; ++i)
        window[i] = m_ring[(m_ringWrite + i) % m_analyserSize];
    m_analyserWindow.publish();
}

} // namespace veilcast::playback::dsp
