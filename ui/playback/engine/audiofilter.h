#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"

namespace veilcast::media {

// Decoded sound -> 48 kHz interleaved float stereo at a playback rate, the pitch kept
// (libavfilter's atempo). Rebuilt when the input format or the rate changes.
class AudioFilter
{
public:
    // True when `frame` needs a graph other than the present one (first use, format or rate change).
    bool needsConfigure(const AVFrame *frame, double rate) const;
    Status configure(const AVFrame *frame, double rate);
    void reset();
    bool configured() const { return m_graph != nullptr; }
    double rate() const { return m_rate; }

    // Null `frame` drains. Then take output with `receive` until it returns false.
    Status send(AVFrame *frame);
    bool receive(AVFrame *out);

private:
    FilterGraphPtr m_graph;
    AVFilterContext *m_source = nullptr; // owned by m_graph
    AVFilterContext *m_sink = nullptr;   // owned by m_graph
    double m_rate = 1;
    int m_format = -1;
    int m_sampleRate = 0;
    AVChannelLayout m_layout{};      // as the graph takes it in
    AVChannelLayout m_inputLayout{}; // as the decoder gave it (maybe unspecified)
    int64_t m_nextPts = 0;
};

} // namespace veilcast::media
