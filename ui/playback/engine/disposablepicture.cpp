#include "ui/playback/engine/disposablepicture.h"

#include <cstdint>

namespace veilcast::media {

namespace {

// H.264 unit types (the low five bits of a unit's first byte).
constexpr int kNonIdrSlice = 1;
constexpr int kAccessUnitDelimiter = 9;
constexpr int kFiller = 12;

// The byte count of each unit's length prefix, from the decoder configuration record MP4 and
// Matroska carry as extra data; 0 when the stream uses start codes instead.
int lengthPrefixSize(const AVCodecParameters &codec)
{
    if (codec.extradata_size < 7 || codec.extradata[0] != 1)
        return 0;
    return (codec.extradata[4] & 3) + 1;
}

} // namespace

bool isDisposablePicture(const AVCodecParameters &codec, const AVPacket &packet)
{
    if (codec.codec_id != AV_CODEC_ID_H264 || !packet.data || packet.size <= 0
        || av_packet_get_side_data(&packet, AV_PKT_DATA_NEW_EXTRADATA, nullptr))
        return false;
    const int prefix = lengthPrefixSize(codec);
    if (prefix == 0)
        return false;
    const std::uint8_t *at = packet.data;
    const std::uint8_t *const end = packet.data + packet.size;
    bool slice = false;
    while (at < end) {
        if (end - at <= prefix)
            return false;
        std::uint32_t length = 0;
        for (int i = 0; i < prefix; ++i)
            length = (length << 8) | at[i];
        at += prefix;
        if (length == 0 || length > static_cast<std::uint32_t>(end - at))
            return false;
        const int referenced = (at[0] >> 5) & 3;
        const int type = at[0] & 0x1f;
        if (referenced != 0)
            return false;
        if (type == kNonIdrSlice)
            slice = true;
        else if (type != kAccessUnitDelimiter && type != kFiller)
            return false;
        at += length;
    }
    return slice;
}

} // namespace veilcast::media
