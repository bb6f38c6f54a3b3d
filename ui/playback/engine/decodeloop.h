#pragma once

#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/packetqueue.h"

#include <atomic>
#include <functional>

namespace veilcast::media {

// What a decode thread does with what its loop hands it; every call comes on that thread.
struct DecodeSteps
{
    // The first entry of a new seek: the decoder has just been flushed.
    std::function<void(const QueuedPacket &first)> restart;
    // Just before a packet goes in (to let the decoder skip pictures nobody will see).
    std::function<void(AVCodecContext *codec, const AVPacket &packet)> beforeSend;
    // Each decoded frame; the loop releases its data afterwards.
    std::function<void(AVFrame *frame)> frame;
    // The end of the stream for the present seek, once everything decoded has been handed out.
    std::function<void()> ended;
    // A jump over a skip, once everything decoded before it has been handed out.
    std::function<void(const QueuedPacket &marker)> jumped;
};

// Feeds one decoder from its packet queue until the queue is aborted: entries of a seek other
// than the live one are dropped, a new seek flushes the decoder, and the end of the stream or a
// jump drains it (then flushes it, so it can be fed again). Counts decoded frames and
// packets the decoder refused.
void runDecodeLoop(PacketQueue &queue, AVCodecContext *codec, const std::atomic<int> &liveSerial,
                   const DecodeSteps &steps, std::atomic<long> &decodedFrames, std::atomic<long> &errors);

} // namespace veilcast::media
