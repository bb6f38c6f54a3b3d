#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/render/core/outputformat.h"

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

} // namespace veilcast::render
