#pragma once

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/videoframe.h"

namespace veilcast::media {

// Turns decoded pictures into the BGRA frames the views draw. Keeps its scaler between calls,
// so one converter belongs to one thread.
class FrameConverter
{
public:
    // `width`/`height` of 0 keep the decoded size.
    VideoFramePtr convert(const AVFrame *frame, double timeSeconds, int width = 0, int height = 0);

    // Scales an already converted frame (BGRA to BGRA), for thumbnails and fixed-size surfaces.
    VideoFramePtr scale(const VideoFrame &frame, int width, int height);

private:
    SwsPtr m_sws;
};

} // namespace veilcast::media
