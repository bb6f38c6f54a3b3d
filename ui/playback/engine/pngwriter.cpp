/*
 * Encodes one picture with libavcodec's PNG encoder and stores it at `path`. Each 4-byte source
 * pixel is repacked into an RGB24 frame, and the encoded packet is written to a hidden file beside
 * the target, which is then renamed into place. Every failure returns a Status carrying FFmpeg's
 * or the filesystem's detail.
 */
#include "ui/playback/engine/pngwriter.h"

#include "ui/playback/engine/ffmpeg.h"

#include <filesystem>
#include <fstream>

namespace veilcast::media {

Status writePng(const VideoFrame &frame, const std::string &path)
{
    initFfmpeg();
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!encoder)
        return fail("no PNG encoder available");
    CodecContextPtr codec(avcodec_alloc_context3(encoder));
    if (!codec)
        return fail("PNG encoder: out of memory");
    codec->width = frame.width;
    codec->height = frame.height;
    codec->pix_fmt = AV_PIX_FMT_RGB24;
    // The picture is a single still, so this time base does not affect the encoded bytes.
    codec->time_base = AVRational{1, 25};
    int code = avcodec_open2(codec.get(), encoder, nullptr);
    if (code < 0)
        return fail("PNG encoder: " + ffmpegError(code));

    FramePtr picture = makeFrame();
    picture->format = AV_PIX_FMT_RGB24;
    picture->width = frame.width;
    picture->height = frame.height;
    code = av_frame_get_buffer(picture.get(), 0);
    if (code < 0)
        return fail("PNG encoder: " + ffmpegError(code));
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t *in = frame.row(y);
        std::uint8_t *out = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
        // Bytes 2, 1 and 0 of each source pixel become red, green and blue; the fourth byte is
        // dropped.
        for (int x = 0; x < frame.width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    PacketPtr packet = makePacket();
    // Only one frame is sent and only one packet received. A negative code from either call,
    // including a receive that wants more input, fails the write.
    code = avcodec_send_frame(codec.get(), picture.get());
    if (code >= 0)
        code = avcodec_receive_packet(codec.get(), packet.get());
    if (code < 0)
        return fail("PNG encoder: " + ffmpegError(code));
    // Written beside and renamed, so a failed write never leaves half a picture in its place.
    const std::filesystem::path target(path);
    // For example, "/tmp/shot.png" is written first as "/tmp/.shot.png.partial".
    std::string partialName = target.filename().string();
    partialName.insert(0, 1, '.');
    partialName.append(".partial");
    const std::filesystem::path partial = target.parent_path() / partialName;
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(packet->data), packet->size);
        // flush() reports the stream state, so a failed write above is caught here too.
        if (!file.flush()) {
            file.close();
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return fail("Cannot write " + path);
        }
    }
    std::error_code renamed;
    std::filesystem::rename(partial, target, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return fail("Cannot write " + path + ": " + renamed.message());
    }
    return ok();
}

} // namespace veilcast::media
