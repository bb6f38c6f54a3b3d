#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"

#include <memory>
#include <mutex>
#include <string>

namespace veilcast::render {

// The output container. Both encoder stages hand it their packets; it interleaves them by time
// (FFmpeg holds back at most a few seconds of the stream that runs ahead) and writes them.
class Muxer
{
public:
    // `path` is where the bytes go (the temporary file), `shownName` what messages call it.
    // `fragmented`: MP4/MOV written in fragments (see RenderRequest).
    static Result<std::unique_ptr<Muxer>> create(const std::string &path, const std::string &muxer,
                                                 const std::string &shownName, bool fragmented = false);
    ~Muxer();
    Muxer(const Muxer &) = delete;
    Muxer &operator=(const Muxer &) = delete;

    bool wantsGlobalHeader() const;
    // A stream for an opened encoder; returns its index.
    Result<int> addStream(const AVCodecContext &encoder);
    // Opens the file and writes the header.
    Status begin();
    // Any thread. The packet's times are in `timeBase` (its encoder's); it is consumed.
    Status write(AVPacket *packet, int stream, AVRational timeBase);
    // Writes the trailer and closes the file.
    Status finish();

private:
    struct ContextDeleter
    {
        void operator()(AVFormatContext *context) const;
    };
    Muxer(AVFormatContext *context, std::string shownName, bool fragmented);
    Error failure(int code) const;

    std::unique_ptr<AVFormatContext, ContextDeleter> m_context; // writes guarded by m_mutex
    const std::string m_shownName;                              // immutable
    const bool m_fragmented;                                    // immutable
    std::mutex m_mutex;
    bool m_failed = false; // guarded by m_mutex: nothing more is written after an error
};

} // namespace veilcast::render
