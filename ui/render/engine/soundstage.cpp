/*
 * Turns decoded sound into encoded packets in output time. Each decoded block is split into runs
 * outside the skip stretches, and each run goes through a filter that delivers interleaved float
 * at media::kOutputRate. The filtered sound passes the censor envelope at its media time, is
 * mapped to output time by the cut map, and is gathered in a pending buffer that is cut into
 * encoder-sized frames. Wherever the kept sound breaks, the filter is flushed and its time base
 * restarted, so each run is timed from its own first sample.
 */
#include "ui/render/engine/soundstage.h"

#include "ui/playback/dsp/audiosource.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/render/engine/encoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace veilcast::render {

namespace {

constexpr int kChannels = media::kOutputChannels;
constexpr double kNever = -std::numeric_limits<double>::infinity();
// How far a container's stamp may stray from the exact start of a block of sound.
constexpr double kStampRounding = 0.002;
// A hole in the source's sound longer than this is kept as silence, so the sound after it stays
// in step with the picture.
constexpr double kHoleSeconds = 0.1;

std::int64_t frameTicks(const AVFrame *frame)
{
    return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
}

} // namespace

SoundStage::SoundStage(const model::CensorPlan &plan, const CutMap &cuts, AVRational timeBase,
                       double startSeconds, AVCodecContext &encoder, PacketSink sink)
    : m_plan(plan)
    , m_cuts(cuts)
    , m_timeBase(timeBase)
    , m_startSeconds(startSeconds)
    , m_encoder(encoder)
    , m_sink(std::move(sink))
    , m_envelope(media::kOutputRate)
{}

Status SoundStage::take(AVFrame *decoded)
{
    const std::int64_t ticks = frameTicks(decoded);
    double start
        = ticks != AV_NOPTS_VALUE ? media::ticksToSeconds(ticks, m_timeBase) - m_startSeconds : m_nextInput;
    // Example: a stamp of 0.021 s against a counted 0.021333 s differs by less than 2 ms, so the
    // counted time is used.
    if (m_continuous && std::abs(start - m_nextInput) < kStampRounding) {
        // Containers stamping in milliseconds round each block's start; counting samples gives
        // the exact time, to the sample, for cutting at a skip.
        start = m_nextInput;
    } else if (m_continuous && start > m_nextInput + kHoleSeconds) {
        if (Status done = finishFilter(); !done)
            return done;
    }
    m_continuous = true;
    const int count = decoded->nb_samples;
    const int sampleRate = std::max(1, decoded->sample_rate);
    // 1024 samples at 48000 Hz move the expected start on by 0.021333 s.
    m_nextInput = start + static_cast<double>(count) / sampleRate;
    // Fills m_runs with the sample ranges [begin, end) of this block that lie outside the skips.
    media::keptSampleRuns(m_cuts.stretches(), kNever, start, count, sampleRate, m_runs);
    for (const media::SampleRun &run : m_runs) {
        // A run that follows a cut, inside this block or at the end of the last, restarts the
        // filter so its sound is timed after the skip.
        if (m_cut || run.begin > 0) {
            if (Status done = finishFilter(); !done)
                return done;
        }
        m_cut = false;
        // A block kept whole is sent without copying.
        if (run.begin == 0 && run.end == count) {
            if (Status sent = send(decoded, start); !sent)
                return sent;
            continue;
        }
        media::FramePtr part = media::copySamples(decoded, run.begin, run.end);
        if (!part)
            return fail("out of memory");
        // A run starting at sample 480 of a 48000 Hz block starts 0.01 s after the block.
        if (Status sent = send(part.get(), start + static_cast<double>(run.begin) / sampleRate); !sent)
            return sent;
    }
    // A block whose tail was cut makes the next block's first run restart the filter.
    if (m_runs.empty() || m_runs.back().end < count)
        m_cut = true;
    return ok();
}

Status SoundStage::send(AVFrame *frame, double start)
{
    // A change of format or rate flushes what the old filter holds before it is set up again.
    if (m_filter.needsConfigure(frame, 1.0)) {
        if (Status done = finishFilter(); !done)
            return done;
        if (Status configured = m_filter.configure(frame, 1.0); !configured)
            return configured;
    }
    // The base is taken at the first frame after a restart; later times come from counting the
    // filter's output samples from it.
    if (!m_baseKnown) {
        m_base = start;
        m_produced = 0;
        m_baseKnown = true;
    }
    if (Status sent = m_filter.send(frame); !sent)
        return sent;
    return drainFilter();
}

Status SoundStage::drainFilter()
{
    while (m_filter.receive(m_filtered.get())) {
        // Media time counts the filter's output samples from the base, so it stays exact to the
        // sample rather than to the stamps.
        const double media = m_base + static_cast<double>(m_produced) / media::kOutputRate;
        const auto frames = static_cast<std::size_t>(m_filtered->nb_samples);
        m_produced += m_filtered->nb_samples;
        m_censored.resize(frames * kChannels);
        m_monitor.resize(frames * kChannels);
        m_envelope.render(reinterpret_cast<const float *>(m_filtered->data[0]), m_censored.data(),
                          m_monitor.data(), frames, &m_plan, media::SoundRun{media, 1.0});
        // Released before the next receive, which fills the same frame again.
        av_frame_unref(m_filtered.get());
        if (Status queued = queue(m_censored.data(), frames, media); !queued)
            return queued;
    }
    return ok();
}

Status SoundStage::finishFilter()
{
    if (m_filter.configured()) {
        if (Status sent = m_filter.send(nullptr); !sent)
            return sent;
        if (Status drained = drainFilter(); !drained)
            return drained;
    }
    m_filter.reset();
    m_baseKnown = false;
    return ok();
}

Status SoundStage::queue(const float *samples, std::size_t frames, double mediaSeconds)
{
    // The output position of this sound as a sample index at kRenderSampleRate.
    const auto at
        = static_cast<std::int64_t>(std::llround(m_cuts.outputTime(mediaSeconds) * kRenderSampleRate));
    // Samples queued but not yet encoded.
    const std::int64_t pending = static_cast<std::int64_t>(m_pending.size() - m_pendingStart) / kChannels;
    if (!m_ptsKnown) {
        m_pendingPts = at;
        m_ptsKnown = true;
    } else {
        // Silence over a hole in the source, a second at a time so a long one costs no memory.
        std::int64_t missing = at - (m_pendingPts + pending);
        // Gaps of up to one encoder frame are ignored; with a frame size of 1024, a gap of 2000
        // samples is filled with 2000 silent samples.
        if (missing > m_encoder.frame_size) {
            while (missing > 0) {
                // At most one second of silence is added per step, and it is encoded before the
                // next step, so the buffer stays bounded.
                const std::int64_t chunk = std::min<std::int64_t>(missing, kRenderSampleRate);
                m_pending.insert(m_pending.end(), static_cast<std::size_t>(chunk) * kChannels, 0.0f);
                missing -= chunk;
                if (Status encoded = encodePending(false); !encoded)
                    return encoded;
            }
        }
    }
    m_pending.insert(m_pending.end(), samples, samples + frames * kChannels);
    return encodePending(false);
}

Status SoundStage::encodePending(bool final)
{
    // Encoders without a fixed frame size get 1024 samples per frame.
    const std::size_t frameSize
        = m_encoder.frame_size > 0 ? static_cast<std::size_t>(m_encoder.frame_size) : 1024;
    for (;;) {
        const std::size_t pending = (m_pending.size() - m_pendingStart) / kChannels;
        // Outside the final call, a tail shorter than a frame waits for more sound; the final call
        // sends it as a short frame.
        if (pending == 0 || (pending < frameSize && !final))
            break;
        const std::size_t count = std::min(pending, frameSize);
        av_frame_unref(m_frame.get());
        m_frame->nb_samples = static_cast<int>(count);
        m_frame->format = m_encoder.sample_fmt;
        m_frame->sample_rate = m_encoder.sample_rate;
        if (av_channel_layout_copy(&m_frame->ch_layout, &m_encoder.ch_layout) < 0
            || av_frame_get_buffer(m_frame.get(), 0) < 0)
            return fail("out of memory");
        const float *in = m_pending.data() + m_pendingStart;
        switch (m_encoder.sample_fmt) {
        case AV_SAMPLE_FMT_FLT:
            std::memcpy(m_frame->data[0], in, count * kChannels * sizeof(float));
            break;
        case AV_SAMPLE_FMT_FLTP:
            for (int c = 0; c < kChannels; ++c) {
                auto *out = reinterpret_cast<float *>(m_frame->extended_data[c]);
                for (std::size_t i = 0; i < count; ++i)
                    out[i] = in[i * kChannels + static_cast<std::size_t>(c)];
            }
            break;
        default: { // signed 16-bit, interleaved
            auto *out = reinterpret_cast<std::int16_t *>(m_frame->data[0]);
            for (std::size_t i = 0; i < count * kChannels; ++i)
                out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
            break;
        }
        }
        // pts counts samples from the first queued block's output position, and advances by each
        // frame's count.
        m_frame->pts = m_pendingPts;
        m_pendingPts += static_cast<std::int64_t>(count);
        m_pendingStart += count * kChannels;
        if (Status encoded = encodeInto(m_encoder, m_frame.get(), *m_packet, m_sink, "sound"); !encoded)
            return encoded;
        // Stored for the progress report, which reads it from the supervising thread.
        m_doneSeconds.store(static_cast<double>(m_pendingPts) / kRenderSampleRate, std::memory_order_relaxed);
    }
    // Keep the buffer small: move what is left to its front once most of it has been used.
    if (m_pendingStart > 0 && m_pendingStart * 2 >= m_pending.size()) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingStart));
        m_pendingStart = 0;
    }
    return ok();
}

Status SoundStage::finish()
{
    // The filter is flushed first, so its last samples reach the pending buffer before the final
    // short frame and the encoder flush.
    if (Status done = finishFilter(); !done)
        return done;
    if (Status done = encodePending(true); !done)
        return done;
    return encodeInto(m_encoder, nullptr, *m_packet, m_sink, "sound");
}

} // namespace veilcast::render
