#include "ui/playback/engine/samplecut.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>

namespace veilcast::media {

namespace {

// The first sample index playing at or after `seconds`. Times are taken to the microsecond, as
// the stretches are, so a sample a rounding error short of a boundary counts as on it.
int firstSampleFrom(double seconds, double startSeconds, int sampleRate, int count)
{
    double index = std::ceil((seconds - startSeconds) * sampleRate - sampleRate * 0.5e-6);
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count)));
}

} // namespace

void keptSampleRuns(const SkipStretches &stretches, double keepFrom, double startSeconds, int count,
                    int sampleRate, std::vector<SampleRun> &runs)
{
    runs.clear();
    if (count <= 0 || sampleRate <= 0)
        return;
    const double endSeconds = startSeconds + static_cast<double>(count) / sampleRate;
    int cursor = firstSampleFrom(keepFrom, startSeconds, sampleRate, count);
    while (cursor < count) {
        const double at = startSeconds + static_cast<double>(cursor) / sampleRate;
        const SkipStretch *next = stretches.reached(at, endSeconds);
        if (!next) {
            runs.push_back({cursor, count});
            break;
        }
        const int cut = firstSampleFrom(next->start, startSeconds, sampleRate, count);
        if (cut > cursor)
            runs.push_back({cursor, cut});
        // The landing lies after `at`, so this always moves on; max() only makes that plain.
        cursor = std::max(cursor + 1, firstSampleFrom(next->landing, startSeconds, sampleRate, count));
    }
}

FramePtr copySamples(const AVFrame *frame, int begin, int end)
{
    FramePtr part = makeFrame();
    if (!part || end <= begin)
        return nullptr;
    part->format = frame->format;
    part->sample_rate = frame->sample_rate;
    part->nb_samples = end - begin;
    if (av_channel_layout_copy(&part->ch_layout, &frame->ch_layout) < 0
        || av_frame_get_buffer(part.get(), 0) < 0)
        return nullptr;
    av_samples_copy(part->extended_data, frame->extended_data, 0, begin, end - begin,
                    frame->ch_layout.nb_channels, static_cast<AVSampleFormat>(frame->format));
    part->pts = AV_NOPTS_VALUE;
    return part;
}

} // namespace veilcast::media
