/*
 * Builds and runs a libavfilter graph that turns decoded audio frames into stereo float at
 * kOutputRate, with atempo appended when the rate is not 1. needsConfigure decides when configure
 * must rebuild, and configure resets first, so each rebuild starts with a fresh graph and a pts
 * counter at 0. send stamps each frame with a running sample count and pushes it into the abuffer
 * source; receive pulls converted frames from the sink.
 */
#include "ui/playback/engine/audiofilter.h"

#include "ui/playback/dsp/audiosource.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <cstdio>
#include <string>

namespace veilcast::media {

bool AudioFilter::needsConfigure(const AVFrame *frame, double rate) const
{
    return !m_graph || rate != m_rate || frame->format != m_format || frame->sample_rate != m_sampleRate
           || av_channel_layout_compare(&frame->ch_layout, &m_inputLayout) != 0;
}

void AudioFilter::reset()
{
    m_graph.reset();
    m_source = nullptr;
    m_sink = nullptr;
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_uninit(&m_inputLayout);
    m_format = -1;
    m_sampleRate = 0;
    m_nextPts = 0;
}

Status AudioFilter::configure(const AVFrame *frame, double rate)
{
    reset();
    AVChannelLayout layout{};
    // A frame with no channel count or an unspecified order gets the default layout for its count
    // (at least one), so the abuffer arguments always name a layout.
    if (frame->ch_layout.nb_channels > 0 && frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&layout, &frame->ch_layout);
    else
        av_channel_layout_default(&layout, std::max(1, frame->ch_layout.nb_channels));
    char layoutText[128] = {};
    av_channel_layout_describe(&layout, layoutText, sizeof layoutText);

    FilterGraphPtr graph(avfilter_graph_alloc());
    if (!graph)
        return fail("out of memory");
    graph->nb_threads = 1;
    char args[512];
    // The time base is one over the sample rate, so the pts values send assigns (0, then 1024,
    // then 2048 for 1024-sample frames) count samples.
    std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                  frame->sample_rate, frame->sample_rate,
                  av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)), layoutText);
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    int code = avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "in", args, nullptr,
                                            graph.get());
    if (code >= 0)
        code = avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                            nullptr, graph.get());
    if (code < 0) {
        av_channel_layout_uninit(&layout);
        return fail("audio filter: " + ffmpegError(code));
    }

    // Mono goes to both speakers at full level, not mixed down as a centre channel.
    std::string chain = std::string(layout.nb_channels == 1 ? "pan=stereo|c0=c0|c1=c0," : "") + "aresample="
                        + std::to_string(kOutputRate) + ",aformat=sample_fmts=flt:sample_rates="
                        + std::to_string(kOutputRate) + ":channel_layouts=stereo";
    // A rate of 1.25 appends ",atempo=1.250000".
    if (rate != 1.0) {
        char tempo[64];
        std::snprintf(tempo, sizeof tempo, ",atempo=%.6f", rate);
        chain += tempo;
    }
    FilterInOutPtr outputs(avfilter_inout_alloc());
    FilterInOutPtr inputs(avfilter_inout_alloc());
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    // Parsing takes ownership of both lists and may rewrite them, so they are released for the
    // call, and whatever it hands back is owned again and freed.
    AVFilterInOut *rawOutputs = outputs.release();
    AVFilterInOut *rawInputs = inputs.release();
    code = avfilter_graph_parse_ptr(graph.get(), chain.c_str(), &rawInputs, &rawOutputs, nullptr);
    outputs.reset(rawOutputs);
    inputs.reset(rawInputs);
    if (code >= 0)
        code = avfilter_graph_config(graph.get(), nullptr);
    if (code < 0) {
        av_channel_layout_uninit(&layout);
        return fail("audio filter: " + ffmpegError(code));
    }
    m_graph = std::move(graph);
    m_source = source;
    m_sink = sink;
    m_rate = rate;
    m_format = frame->format;
    m_sampleRate = frame->sample_rate;
    // The graph's layout is kept as built above; reset uninitializes it before the next build.
    m_layout = layout;
    // Compared with the next frames as they come: a layout the decoder leaves unspecified would
    // never equal the default one chosen above, and the graph (with the time-stretch's state and
    // the media time counted from its first frame) would be rebuilt for every frame.
    av_channel_layout_copy(&m_inputLayout, &frame->ch_layout);
    return ok();
}

Status AudioFilter::send(AVFrame *frame)
{
    if (!m_graph)
        return ok();
    if (frame) {
        // Time inside the graph is the running sample count; callers keep the media time.
        frame->pts = m_nextPts;
        m_nextPts += frame->nb_samples;
    }
    // KEEP_REF makes the source take its own reference, so the caller's frame stays intact;
    // AVERROR_EOF, which comes after a drain, is not reported as a failure.
    int code = av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (code < 0 && code != AVERROR_EOF)
        return fail("audio filter: " + ffmpegError(code));
    return ok();
}

bool AudioFilter::receive(AVFrame *out)
{
    if (!m_graph)
        return false;
    // False both when the graph needs more input and when it has nothing more to give after a
    // drain.
    return av_buffersink_get_frame(m_sink, out) >= 0;
}

} // namespace veilcast::media
