/*
 * Tests isDisposablePicture on hand-built packets. Parameters holds codec parameters with chosen
 * extradata, configuration builds the opening bytes of a decoder configuration record, units
 * builds length-prefixed units, and disposable wraps the bytes in a packet and asks the function.
 */
#include "ui/playback/engine/disposablepicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using veilcast::media::isDisposablePicture;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Parameters
{
    // The codec parameters are allocated by the member initializer before this body runs. The
    // extradata buffer gets AV_INPUT_BUFFER_PADDING_SIZE zeroed bytes beyond the copy, while
    // extradata_size counts only the copied bytes.
    explicit Parameters(AVCodecID id, const Bytes &extra)
    {
        codec->codec_id = id;
        codec->extradata
            = static_cast<std::uint8_t *>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(codec->extradata, extra.data(), extra.size());
        codec->extradata_size = static_cast<int>(extra.size());
    }
    // Frees the parameters together with the extradata they own.
    ~Parameters() { avcodec_parameters_free(&codec); }
    AVCodecParameters *codec = avcodec_parameters_alloc();
};

// A decoder configuration record's first bytes: version 1, profile, compatibility, level, then
// the length prefix size less one in the low bits.
Bytes configuration(int prefix)
{
    // For prefix 4 the fifth byte is 0xfc | 3 = 0xff; for prefix 2 it is 0xfd.
    return {1, 0x64, 0, 0x1f, static_cast<std::uint8_t>(0xfc | (prefix - 1)), 0xe1, 0};
}

// Units, each a header byte and a few payload bytes, behind `prefix`-byte lengths.
Bytes units(std::initializer_list<std::uint8_t> headers, int prefix = 4)
{
    Bytes out;
    for (std::uint8_t header : headers) {
        // Each unit is four bytes, so every length written is 4, most significant byte first: with
        // prefix 4 the bytes are 0, 0, 0, 4.
        const Bytes unit{header, 0x9a, 0x12, 0x34};
        for (int i = prefix - 1; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(unit.size() >> (8 * i)));
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

bool disposable(const Parameters &parameters, Bytes data, bool newSettings = false)
{
    AVPacket *packet = av_packet_alloc();
    av_new_packet(packet, static_cast<int>(data.size()));
    std::memcpy(packet->data, data.data(), data.size());
    if (newSettings)
        av_packet_new_side_data(packet, AV_PKT_DATA_NEW_EXTRADATA, 8);
    const bool result = isDisposablePicture(*parameters.codec, *packet);
    av_packet_free(&packet);
    return result;
}

TEST(DisposablePicture, OnlyLengthPrefixedH264SlicesNothingRefersToAreLeftOut)
{
    const Parameters h264(AV_CODEC_ID_H264, configuration(4));
    struct Case
    {
        const char *what;
        Bytes data;
        bool expected;
    };
    // Index 3 is the low byte of the first 4-byte length.
    Bytes overrun = units({0x01});
    overrun[3] = 40; // the length runs past the packet's end
    Bytes zeroLength = units({0x01});
    // A fifth length of zero follows the one good unit.
    zeroLength.insert(zeroLength.end(), {0, 0, 0, 0});
    Bytes trailing = units({0x01});
    trailing.push_back(0);
    // In each header byte the low five bits give the unit type and the two bits above them the
    // reference priority. 0x01 is a type-1 slice of priority 0; 0x21 and 0x61 are the same slice
    // with priority 1 and 3; 0x65 is an IDR slice; 0x09 is a delimiter, 0x0c filler, 0x06 SEI,
    // 0x67 and 0x68 parameter sets, and 0x0a an end of sequence.
    const Case cases[] = {
        {"a slice nothing refers to", units({0x01}), true},
        {"with a delimiter and filler", units({0x09, 0x01, 0x0c}), true},
        {"a reference slice", units({0x21}), false},
        {"a slice of the highest reference priority", units({0x61}), false},
        {"a keyframe", units({0x65}), false},
        {"two slices, one a reference", units({0x01, 0x41}), false},
        {"supplemental information beside the slice", units({0x06, 0x01}), false},
        {"parameter sets beside the slice", units({0x67, 0x68, 0x01}), false},
        {"a delimiter alone", units({0x09}), false},
        {"an end of sequence", units({0x01, 0x0a}), false},
        {"a length past the end", overrun, false},
        {"a zero length", zeroLength, false},
        {"a stray byte after the last unit", trailing, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(disposable(h264, c.data), c.expected) << c.what;
    EXPECT_FALSE(disposable(h264, units({0x01}), true)) << "new decoder settings ride along";
}

TEST(DisposablePicture, TheLengthSizeComesFromTheStreamAndOtherFormsAreKept)
{
    const Parameters shortLengths(AV_CODEC_ID_H264, configuration(2));
    // With 2-byte lengths the units read correctly. Read as 2-byte lengths, 4-byte ones give a
    // first length of 0, which is refused.
    EXPECT_TRUE(disposable(shortLengths, units({0x01, 0x01}, 2)));
    EXPECT_FALSE(disposable(shortLengths, units({0x01}, 4)));
    // Start codes (no configuration record) and other codecs are never left out.
    const Parameters startCodes(AV_CODEC_ID_H264, {0, 0, 0, 1, 0x67, 0x64, 0, 0x1f});
    EXPECT_FALSE(disposable(startCodes, {0, 0, 0, 1, 0x01, 0x9a, 0x12}));
    const Parameters hevc(AV_CODEC_ID_HEVC, configuration(4));
    EXPECT_FALSE(disposable(hevc, units({0x01})));
}

} // namespace
