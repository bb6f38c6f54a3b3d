#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/render/core/outputformat.h"

#include <functional>

namespace veilcast::render {

// What the video encoder takes over from the source picture.
struct PictureSetup
{
    int width = 0;
    int height = 0;
    AVRational timeBase{1, 25};
    AVRational frameRate{0, 1}; // 0/1 when unknown
    AVRational sampleAspect{0, 1};
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// The encoders take planar 4:2:0 pictures, and 48 kHz stereo sound.
inline constexpr AVPixelFormat kRenderPixelFormat = AV_PIX_FMT_YUV420P;
inline constexpr int kRenderSampleRate = 48000;

// Opened and ready for frames. `globalHeader`: the container wants the codec's headers apart.
Result<media::CodecContextPtr> openVideoEncoder(VideoCodec codec, const RenderQuality &quality,
                                                const PictureSetup &setup, bool globalHeader);
Result<media::CodecContextPtr> openAudioEncoder(AudioCodec codec, bool globalHeader);

// Takes an encoded packet (times in its encoder's time base); consumes it.
using PacketSink = std::function<Status(AVPacket *packet)>;

// Sends a frame to the encoder (null drains it) and hands every packet it has ready to the sink.
// `what` names the stream in the message of a failure: "picture", "sound".
Status encodeInto(AVCodecContext &encoder, const AVFrame *frame, AVPacket &packet, const PacketSink &sink,
                  const char *what);

} // namespace veilcast::render
