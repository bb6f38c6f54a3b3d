#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/render/engine/boundedqueue.h"

#include <atomic>
#include <functional>

namespace veilcast::render {

using PacketQueue = BoundedQueue<media::PacketPtr>;

// Feeds a decoder from a queue until the queue ends (then drains the decoder) or the render stops, and
// hands on every decoded frame; stops at the first failure `take` reports. Packets the decoder
// refuses (a damaged source) are counted in `damaged` and skipped.
Status decodeQueue(PacketQueue &queue, AVCodecContext &decoder, const std::function<Status(AVFrame *)> &take,
                   std::atomic<long> &damaged, const std::atomic<bool> &stopped);

} // namespace veilcast::render
