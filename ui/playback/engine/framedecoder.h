#pragma once

#include "ui/playback/engine/frameattarget.h"
#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/engine/mediafile.h"

#include <memory>
#include <string>
#include <variant>

namespace veilcast::media {

// Decodes single pictures at chosen times, without sound: the muted second decoder behind frame
// previews. Seeks to the keyframe at or before the time, lets the decoder skip the pictures
// nothing refers to until the wanted one, and drains as soon as the wanted picture is in, so
// no more than needed is decoded. One thread at a time.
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

    std::unique_ptr<MediaFile> m_file;
    FrameConverter m_converter;
    PacketPtr m_packet = makePacket();
    FramePtr m_frame = makeFrame();
    FrameAtTarget m_atTarget;
};

} // namespace veilcast::media
