/*
 * Pulls queued packets for one decoder, sends them, and hands each frame the decoder gives back to
 * the steps; the loop ends when pop returns nothing.
 */
#include "ui/playback/engine/decodeloop.h"

namespace veilcast::media {

void runDecodeLoop(PacketQueue &queue, AVCodecContext *codec, const std::atomic<int> &liveSerial,
                   const DecodeSteps &steps, std::atomic<long> &decodedFrames, std::atomic<long> &errors)
{
    FramePtr frame = makeFrame();
    // Takes every frame the decoder has ready; the unref after each step lets the one frame be
    // reused.
    auto receive = [&] {
        while (avcodec_receive_frame(codec, frame.get()) >= 0) {
            ++decodedFrames;
            steps.frame(frame.get());
            av_frame_unref(frame.get());
        }
    };
    int serial = -1;
    while (auto item = queue.pop()) {
        // The flush and restart run even for a seek that is no longer live, so the decoder never
        // mixes packets from two seeks.
        if (item->serial != serial) {
            avcodec_flush_buffers(codec);
            serial = item->serial;
            steps.restart(*item);
        }
        if (serial != liveSerial.load())
            continue;
        if (!item->packet) {
            avcodec_send_packet(codec, nullptr);
            receive();
            avcodec_flush_buffers(codec);
            if (item->isJump())
                steps.jumped(*item);
            else
                steps.ended();
            continue;
        }
        const AVPacket &packet = *item->packet;
        if (steps.beforeSend)
            steps.beforeSend(codec, packet);
        int code = avcodec_send_packet(codec, &packet);
        // A refusal after the retry is not counted as an error, and the packet is not sent again.
        if (code == AVERROR(EAGAIN)) {
            // The decoder wants its finished frames taken before it accepts more.
            receive();
            code = avcodec_send_packet(codec, &packet);
        }
        if (code < 0 && code != AVERROR(EAGAIN))
            ++errors;
        receive();
    }
}

} // namespace veilcast::media
