#pragma once

#include "ui/playback/engine/ffmpeg.h"

namespace veilcast::media {

// Whether a packet holds nothing but a picture no other picture is predicted from: H.264 slices
// marked as not for reference, with at most delimiters and filler beside them, in the
// length-prefixed form MP4 and Matroska store. A decoder told to skip non-reference pictures
// leaves every unit of such a packet unread, so not sending it at all decodes every other picture
// exactly alike, without the packet's trip through the decoder's threads. False for anything
// else: other codecs, start-code streams, packets with supplemental information, parameter sets
// or new decoder settings, and malformed ones.
bool isDisposablePicture(const AVCodecParameters &codec, const AVPacket &packet);

} // namespace veilcast::media
