#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/result.h"
#include "ui/playback/dsp/censorenvelope.h"
#include "ui/playback/engine/audiofilter.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/samplecut.h"
#include "ui/render/engine/cutmap.h"
#include "ui/render/engine/encoders.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace veilcast::render {

// The preview's sound path run offline: the decoded sound is cut where playback cuts it, taken
// to 48 kHz stereo by the player's own filter, censored by the same envelope the audio graph
// runs (mute, duck, the bleep tone with its ramps) at the media time of every sample, and
// encoded with continuous output time. One thread.
class SoundStage
{
public:
    // `timeBase` and `startSeconds`: the source stream's, to turn stamps into media time.
    SoundStage(const model::CensorPlan &plan, const CutMap &cuts, AVRational timeBase, double startSeconds,
               AVCodecContext &encoder, PacketSink sink);

    // The next decoded block of the source's sound.
    Status take(AVFrame *decoded);
    // The end of the sound: everything held is encoded and the encoder drained.
    Status finish();

    // Output seconds encoded so far (any thread).
    double doneSeconds() const { return m_doneSeconds.load(std::memory_order_relaxed); }
    // Media time just after the last decoded sample.
    double sourceEnd() const { return m_nextInput; }

private:
    Status send(AVFrame *frame, double start);
    Status drainFilter();
    Status finishFilter();
    Status queue(const float *samples, std::size_t frames, double mediaSeconds);
    Status encodePending(bool final);

    const model::CensorPlan &m_plan;
    const CutMap &m_cuts;
    const AVRational m_timeBase;
    const double m_startSeconds;
    AVCodecContext &m_encoder;
    PacketSink m_sink;

    // Cutting, as the player cuts: a block that straddles a stretch's edge is trimmed there, and
    // the filter is finished at every cut so none of its windows reach across.
    bool m_continuous = false;
    double m_nextInput = 0;
    bool m_cut = false;
    std::vector<media::SampleRun> m_runs;

    media::AudioFilter m_filter;
    bool m_baseKnown = false;
    double m_base = 0; // media time of the first sample fed to the present filter graph
    std::int64_t m_produced = 0;
    media::FramePtr m_filtered = media::makeFrame();

    playback::dsp::CensorEnvelope m_envelope;
    std::vector<float> m_censored;
    std::vector<float> m_monitor;

    // Censored sound waiting for a whole encoder frame: interleaved stereo from m_pendingStart.
    std::vector<float> m_pending;
    std::size_t m_pendingStart = 0;
    bool m_ptsKnown = false;
    std::int64_t m_pendingPts = 0; // output sample of the first pending frame
    media::FramePtr m_frame = media::makeFrame();
    media::PacketPtr m_packet = media::makePacket();
    std::atomic<double> m_doneSeconds{0};
};

} // namespace veilcast::render
