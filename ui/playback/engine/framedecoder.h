#pragma once

#include "ui/playback/engine/frameattarget.h"
#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/engine/mediafile.h"

#include <memory>
#include <string>
#include <variant>

namespace veilcast::media {

// Decodes single pictures at chosen times, without sound: the muted second decoder behind frame
// previews. Seeks to the keyframe at or before the time, leaves out the pictures nothing refers to
// until the wanted one, and drains as soon as the wanted picture is in, so no more than needed is
// decoded. Steps of a scrub forwards (a later time from the same keyframe as the time before)
// keep the decoder going instead, and the next step continues from there. One thread at a time.
class FrameDecoder
{
public:
    static std::variant<std::unique_ptr<FrameDecoder>, PlayerError>
    open(const std::string &path, const std::atomic<bool> *abort = nullptr);

    // The picture on screen at `seconds` (clamped into the media), or null when none decodes.
    VideoFramePtr decodeAt(double seconds);

    double duration() const { return m_file->durationSeconds; }
    int width() const { return m_file->width(); }
    int height() const { return m_file->height(); }

private:
    explicit FrameDecoder(std::unique_ptr<MediaFile> file);
    VideoFramePtr convert(AVFrame *frame);
    // The timestamp of the indexed keyframe at or before `target`; AV_NOPTS_VALUE when unknown.
    int64_t keyframeBefore(int64_t target) const;

    std::unique_ptr<MediaFile> m_file;
    FrameConverter m_converter;
    PacketPtr m_packet = makePacket();
    FramePtr m_frame = makeFrame();
    FrameAtTarget m_atTarget;
    // The request before, to tell a step forwards.
    int64_t m_previousTarget = AV_NOPTS_VALUE;
    int64_t m_previousKeyframe = AV_NOPTS_VALUE;
    // Kept going after a step forwards: the decoder is neither drained nor flushed, and the last
    // picture that came out of it is held, with its time and length in stream ticks.
    bool m_running = false;
    FramePtr m_lastShown = makeFrame();
    int64_t m_lastShownTicks = AV_NOPTS_VALUE;
    int64_t m_lastShownDuration = 0;
};

} // namespace veilcast::media
