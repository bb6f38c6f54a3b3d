#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/render/engine/cutmap.h"
#include "ui/render/engine/maskburner.h"
#include "ui/render/engine/picturepool.h"
#include "ui/render/engine/soundstage.h"

#include <atomic>
#include <cstdint>

namespace veilcast::render {

// A decoded picture on its way to the encoder, with its media time.
struct TimedPicture
{
    media::FramePtr picture;
    double seconds = 0;
};

// Brings every decoded picture to the encoder's format and size: planar 4:2:0 at the film's
// size, in the picture's own colour encoding. A picture already so is passed on as it is.
class PictureNormaliser
{
public:
    PictureNormaliser(int width, int height)
        : m_width(width)
        , m_height(height)
    {}
    // A new reference, or a converted copy; null when the conversion failed.
    media::FramePtr normalise(const AVFrame &decoded);

private:
    const int m_width;
    const int m_height;
    media::SwsPtr m_sws;
    int m_srcWidth = 0, m_srcHeight = 0, m_srcFormat = AV_PIX_FMT_NONE;
};

// The picture side after decoding: masks burnt in at each picture's own media time, the time
// mapped past the cuts, encoded and handed to the muxer. One thread.
class VideoEncodeStage
{
public:
    VideoEncodeStage(const model::CensorPlan &plan, const CutMap &cuts, AVCodecContext &encoder,
                     SurfaceCaptionPainter caption, PacketSink sink);

    Status take(TimedPicture timed);
    Status finish();

    // Any thread.
    std::int64_t frames() const { return m_frames.load(std::memory_order_relaxed); }
    double doneSeconds() const { return m_doneSeconds.load(std::memory_order_relaxed); }

private:
    const model::CensorPlan &m_plan;
    const CutMap &m_cuts;
    AVCodecContext &m_encoder;
    PacketSink m_sink;
    MaskBurner m_burner;
    PicturePool m_writable;
    media::PacketPtr m_packet = media::makePacket();
    std::int64_t m_lastPts = AV_NOPTS_VALUE;
    std::atomic<std::int64_t> m_frames{0};
    std::atomic<double> m_doneSeconds{0};
};

} // namespace veilcast::render
