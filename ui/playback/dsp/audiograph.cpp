/*
 * Implements the preview's sound path: UI-thread controls for state, source, plan, volume and
 * analyser reads, and the audio-thread render that fills each device buffer. render() brackets its
 * work with a counter that is odd while it runs, so setSource() can wait out a render in progress.
 * While running, render() holds the plan for the whole callback and splits the buffer into blocks
 * of at most kMaxBlock frames. Each block is pulled from the source, shaped by the envelope and
 * copied into a ring. After the last block the ring is published oldest first, and the envelope's
 * gain, tone flag and frame position are stored for the UI thread.
 */
#include "ui/playback/dsp/audiograph.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace veilcast::playback::dsp {

// ---- UI thread ----

AudioGraph::AudioGraph(int sampleRate, std::size_t analyserSize)
    : m_sampleRate(sampleRate)
    , m_analyserSize(std::clamp<std::size_t>(analyserSize, 1, kMaxAnalyserSize))
    , m_envelope(sampleRate)
{}

// For example, 96000 frames at 48000 Hz gives 2.0 s; the count only moves while the graph runs.
double AudioGraph::currentTime() const
{
    return static_cast<double>(framesRendered()) / m_sampleRate;
}

void AudioGraph::resume()
{
    // The exchange only succeeds from Suspended, so resume() never reopens a closed graph.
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
    // Neither resume() nor suspend() leaves Closed, so this store is final.
    m_state.store(GraphState::Closed, std::memory_order_release);
}

void AudioGraph::setSource(media::AudioSource *source)
{
    // Sequentially consistent on both sides: either the render that is running now already sees
    // the new source, or this thread sees the render in progress and waits for it to end.
    m_source.store(source);
    const std::uint64_t sequence = m_renderSequence.load();
    // An odd count means a render had started before the store; the count changing means that
    // render has ended, and any later one reads the new source.
    if (sequence & 1u) {
        while (m_renderSequence.load() == sequence)
            std::this_thread::yield();
    }
}

std::uint8_t AudioGraph::toAnalyserByte(float sample)
{
    // Examples: 0 gives 128, -1 gives 0, 0.5 gives 192, and 1 gives 256, clamped to 255.
    const double scaled = std::floor(128.0 * (1.0 + static_cast<double>(sample)));
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

void AudioGraph::getFloatTimeDomainData(std::span<float> out)
{
    const auto &window = m_analyserWindow.read();
    const std::size_t count = std::min(out.size(), m_analyserSize);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = 0.5f * (window[2 * i] + window[2 * i + 1]);
}

void AudioGraph::getByteTimeDomainData(std::span<std::uint8_t> out)
{
    const auto &window = m_analyserWindow.read();
    const std::size_t count = std::min(out.size(), m_analyserSize);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = toAnalyserByte(0.5f * (window[2 * i] + window[2 * i + 1]));
}

void AudioGraph::getStereoTimeDomainData(std::span<float> left, std::span<float> right)
{
    const auto &window = m_analyserWindow.read();
    // Both loops index the one snapshot read above, so left and right come from the same window.
    for (std::size_t i = 0; i < std::min(left.size(), m_analyserSize); ++i)
        left[i] = window[2 * i];
    for (std::size_t i = 0; i < std::min(right.size(), m_analyserSize); ++i)
        right[i] = window[2 * i + 1];
}

// ---- audio thread ----

void AudioGraph::render(float *interleaved, std::size_t frames) noexcept
{
    m_renderSequence.fetch_add(1);
    if (m_state.load(std::memory_order_acquire) != GraphState::Running) {
        std::fill_n(interleaved, frames * kChannels, 0.0f);
    } else {
        // One plan pointer serves every block of this callback, so the plan cannot change partway
        // through a buffer.
        const model::CensorPlan *plan = m_plan.enter();
        m_envelope.setVolume(m_volume.load(std::memory_order_relaxed));
        for (std::size_t done = 0; done < frames;) {
            // Blocks are capped because the programme and monitor buffers hold kMaxBlock frames.
            // For example, 2500 frames are rendered as 1024, 1024 and 452, at offsets 0, 1024 and
            // 2048.
            const std::size_t block = std::min(frames - done, kMaxBlock);
            renderBlock(interleaved + done * kChannels, block, done, plan);
            done += block;
        }
        m_plan.leave();
        publishAnalyser();
        m_programmeGain.store(m_envelope.programmeGain(), std::memory_order_relaxed);
        m_toneSounding.store(m_envelope.toneSounding(), std::memory_order_relaxed);
        // This release store comes after the other results, so a reader that acquires the new
        // frame count also sees the analyser and gain of that render.
        m_framesRendered.store(m_position, std::memory_order_release);
    }
    m_renderSequence.fetch_add(1);
}

void AudioGraph::renderBlock(float *out, std::size_t frames, std::size_t offset,
                             const model::CensorPlan *plan) noexcept
{
    std::size_t done = 0;
    if (media::AudioSource *source = m_source.load()) {
        // One pull per run of continuous media time: the envelope needs each run's own time.
        while (done < frames) {
            media::SoundRun run;
            const std::size_t pulled = std::min(
                source->pull(m_programme.data(), frames - done, offset + done, run), frames - done);
            if (pulled == 0)
                break;
            m_envelope.render(m_programme.data(), out + done * kChannels, m_monitor.data() + done * kChannels,
                              pulled, plan, run);
            done += pulled;
        }
    }
    // This fills whatever the source did not: the whole block when there is no source.
    m_envelope.renderGap(out + done * kChannels, m_monitor.data() + done * kChannels, frames - done);

    for (std::size_t i = 0; i < frames; ++i) {
        m_ring[2 * m_ringWrite] = m_monitor[2 * i];
        m_ring[2 * m_ringWrite + 1] = m_monitor[2 * i + 1];
        // The ring wraps at m_analyserSize, so it always holds the latest analyserSize frames, and
        // m_ringWrite ends on the oldest of them.
        m_ringWrite = (m_ringWrite + 1) % m_analyserSize;
    }
    // Gap frames count too, so the clock keeps pace with the device.
    m_position += static_cast<std::int64_t>(frames);
}

void AudioGraph::publishAnalyser() noexcept
{
    auto &window = m_analyserWindow.back();
    // Oldest first: the ring's write index points at the oldest frame.
    for (std::size_t i = 0; i < m_analyserSize; ++i) {
        // For example, with size 4 and m_ringWrite 1, frames are copied in the order 1, 2, 3, 0.
        const std::size_t frame = (m_ringWrite + i) % m_analyserSize;
        window[2 * i] = m_ring[2 * frame];
        window[2 * i + 1] = m_ring[2 * frame + 1];
    }
    m_analyserWindow.publish();
}

} // namespace veilcast::playback::dsp
