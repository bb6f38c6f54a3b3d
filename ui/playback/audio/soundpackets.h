#pragma once

#include "ui/model/result.h"
#include "ui/playback/engine/ffmpeg.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace veilcast::media {

// Where a sound decoder's packets come from: one stream of an opened container.
class SoundPackets
{
public:
    virtual ~SoundPackets() = default;
    // The stream's next packet, handed over in `packet` (the caller unrefs it): 0, or FFmpeg's error
    // code (AVERROR_EOF at the end).
    virtual int read(AVPacket &packet) = 0;
    // Moves to the last packet that starts at or before `timestamp` (stream ticks).
    virtual int seekBefore(std::int64_t timestamp) = 0;
};

// The demuxer's own reading, for any container; the other streams must be discarded already.
std::unique_ptr<SoundPackets> demuxedPackets(AVFormatContext &format, AVStream &stream);

// True when the container's index, as opened, lists every packet of `stream` where it lies in the
// file (MP4 and MOV, fragmented ones too once all their fragments are known). Such a stream can be
// read through the index alone: several readers share the one index the opening built, each with
// its own file position, instead of each opening (and indexing) the file again.
bool indexListsEveryPacket(const AVFormatContext &format, const AVStream &stream);

// Reads `stream` through its index from `file`, which it borrows: the format context's own file,
// free as long as nobody reads through the demuxer meanwhile. Packet buffers come from a pool, so
// reading allocates nothing per packet.
Result<std::unique_ptr<SoundPackets>> indexedPackets(AVStream &stream, AVIOContext &file);
// The same through a file of its own (the local file `path` and nothing else), for a second
// reader of the same index on another thread. `abort` cuts a blocking read short; it must
// outlive the reader.
Result<std::unique_ptr<SoundPackets>> indexedPackets(AVStream &stream, const std::string &path,
                                                     const std::atomic<bool> *abort);

} // namespace veilcast::media
