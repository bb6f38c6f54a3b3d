/*
 * Runs one decoder over a packet queue: each packet is sent, every frame it yields goes to `take`,
 * and once the queue ends the decoder is flushed with a null packet unless the render was stopped.
 */
#include "ui/render/engine/decodequeue.h"

namespace veilcast::render {

Status decodeQueue(PacketQueue &queue, AVCodecContext &decoder, const std::function<Status(AVFrame *)> &take,
                   std::atomic<long> &damaged, const std::atomic<bool> &stopped)
{
    media::FramePtr frame = media::makeFrame();
    if (!frame)
        return fail("out of memory");
    // Pulls frames until the decoder has none ready; a decode error counts as damage and ends this
    // round without failing. The frame is unreferenced after each take so the same frame can be
    // reused.
    auto receive = [&]() -> Status {
        for (;;) {
            const int code = avcodec_receive_frame(&decoder, frame.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return ok();
            if (code < 0) {
                ++damaged;
                return ok();
            }
            Status taken = take(frame.get());
            av_frame_unref(frame.get());
            if (!taken)
                return taken;
        }
    };
    while (auto packet = queue.pop()) {
        int code = avcodec_send_packet(&decoder, packet->get());
        if (code == AVERROR(EAGAIN)) {
            // The decoder wants its finished frames taken before it accepts more.
            if (Status taken = receive(); !taken)
                return taken;
            // The same packet is sent once more after draining; if it is still refused, it counts
            // as damaged below.
            code = avcodec_send_packet(&decoder, packet->get());
        }
        if (code < 0 && code != AVERROR(EAGAIN))
            ++damaged;
        if (Status taken = receive(); !taken)
            return taken;
    }
    // A stopped render skips the flush, so frames still held inside the decoder are not handed on.
    if (stopped.load())
        return ok();
    avcodec_send_packet(&decoder, nullptr);
    return receive();
}

} // namespace veilcast::render
