#pragma once

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/skipstretches.h"

#include <vector>

namespace veilcast::media {

// A run of sample indexes [begin, end) of one decoded block.
struct SampleRun
{
    int begin = 0;
    int end = 0;
    bool operator==(const SampleRun &) const = default;
};

// The samples of a block of `count` samples at `sampleRate` whose first sample plays at
// `startSeconds` that may be presented: those at or after `keepFrom` and outside every skip
// stretch. Sample i plays at startSeconds + i / sampleRate; one exactly at a stretch's start is
// cut, one exactly at its landing is kept.
void keptSampleRuns(const SkipStretches &stretches, double keepFrom, double startSeconds, int count,
                    int sampleRate, std::vector<SampleRun> &runs);

// A new frame holding a copy of samples [begin, end) of a decoded sound frame (any layout).
FramePtr copySamples(const AVFrame *frame, int begin, int end);

} // namespace veilcast::media
