#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/mediafile.h"

#include <atomic>
#include <memory>
#include <string>

namespace veilcast::assist {

struct ReaderOptions
{
    int threads = 1;
    // For analysis, not display: pictures 2^lowres times smaller where the decoder can, and no
    // deblocking (its softening matters to the eye, not to a comparison of small pictures).
    int lowres = 0;
    bool skipLoopFilter = false;
    // Only the pictures others are predicted from: in a film with B-pictures this leaves out a third
    // to a half of the pictures, the cheapest third of the decoding work.
    bool skipNonReference = false;
};

// Reads a film's main video stream picture after picture through the studio's engine, for the
// assistants that look at every picture in turn. One thread at a time.
class PictureReader
{
public:
    static Result<std::unique_ptr<PictureReader>> open(const std::string &path, ReaderOptions options = {});

    // The next picture in display order (valid until the next call), null at the end of the film.
    // Packets the decoder refuses (a damaged stretch) are skipped.
    Result<const AVFrame *> next();
    // Restarts reading at the keyframe at or before `seconds`; the pictures before it come too.
    Status seekBefore(double seconds);
    // From here on every picture comes, the non-reference ones too.
    void decodeEveryPicture();
    // A picture's time in seconds from the start of the film.
    double timeOf(const AVFrame &frame) const;

    double durationSeconds() const { return m_file->durationSeconds; }
    double frameRate() const { return m_file->frameRate; }
    int width() const { return m_file->width(); }
    int height() const { return m_file->height(); }

private:
    PictureReader() = default;

    std::atomic<bool> m_abort{false}; // outlives the context, which reads it
    std::unique_ptr<media::MediaFile> m_file;
    media::PacketPtr m_packet = media::makePacket();
    media::FramePtr m_frame = media::makeFrame();
    bool m_draining = false;
    bool m_ended = false;
    long m_decoded = 0;
    std::string m_lastError;
    double m_lastTime = -1;
};

} // namespace veilcast::assist
