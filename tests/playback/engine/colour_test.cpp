#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/engine/framedecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using namespace veilcast;
using namespace veilcast::testsupport;

namespace {

// A saturated colour, where the BT.601 and BT.709 matrices disagree by tens of levels.
constexpr std::array<int, 3> kRgb{200, 60, 40};

struct ColourCase
{
    const char *name;
    const char *size;
    const char *matrix; // what the pixels are encoded with
    const char *range;  // "tv" (limited) or "pc" (full)
    bool tagged;        // whether the file says so
    bool vp9 = false;   // VP9 says full range with a flag only; H.264 decodes to a full-range format
};

// The average colour of a 16 x 16 patch at the picture's centre.
std::array<double, 3> centreRgb(const media::VideoFrame &frame)
{
    std::array<double, 3> sum{};
    for (int y = frame.height / 2 - 8; y < frame.height / 2 + 8; ++y) {
        const std::uint8_t *pixel = frame.row(y) + (frame.width / 2 - 8) * 4;
        for (int x = 0; x < 16; ++x, pixel += 4) {
            sum[0] += pixel[2]; // memory order B, G, R
            sum[1] += pixel[1];
            sum[2] += pixel[0];
        }
    }
    for (double &channel : sum)
        channel /= 256;
    return sum;
}

TEST(Colour, PicturesAreConvertedWithTheirOwnMatrixAndRange)
{
    const ColourCase cases[] = {
        {"hd-709-limited", "1280x720", "bt709", "tv", true},
        {"hd-709-full", "1280x720", "bt709", "pc", true},
        {"sd-601-limited", "720x576", "bt601", "tv", true},
        // The file's word wins over its size.
        {"hd-tagged-601", "1280x720", "bt601", "tv", true},
        // Nothing said: BT.709 for high definition, BT.601 up to 1024 x 576.
        {"hd-untagged", "1280x720", "bt709", "tv", false},
        {"sd-untagged", "1024x576", "bt601", "tv", false},
        {"sd-untagged-full", "640x480", "bt601", "pc", false},
        {"vp9-full", "640x480", "bt601", "pc", false, true},
    };
    TempDir dir;
    const QString colour = QString::asprintf("0x%02X%02X%02X", kRgb[0], kRgb[1], kRgb[2]);
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn in RGB, then turned into YUV by the scaler with the case's matrix and range.
        QStringList args{
            "-f",
            "lavfi",
            "-i",
            QString("color=c=%1:s=%2:r=5:d=0.2").arg(colour, c.size),
            "-vf",
            QString("format=rgb24,scale=out_color_matrix=%1:out_range=%2,format=yuv420p").arg(c.matrix, c.range)};
        if (c.vp9)
            args << "-c:v"
                 << "libvpx-vp9"
                 << "-lossless"
                 << "1";
        else
            args << "-c:v"
                 << "libx264"
                 << "-qp"
                 << "0";
        if (c.tagged)
            args << "-colorspace" << (QString(c.matrix) == "bt709" ? "bt709" : "smpte170m");
        // Full range is always said (nothing else could tell it from limited); the untagged cases
        // leave out the matrix.
        if (c.tagged || QString(c.range) == "pc")
            args << "-color_range" << c.range;
        const auto clip = makeMedia(dir, std::string(c.name) + (c.vp9 ? ".webm" : ".mp4"), args);

        auto opened = media::FrameDecoder::open(clip.string());
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<media::FrameDecoder>>(opened));
        const media::VideoFramePtr frame
            = std::get<std::unique_ptr<media::FrameDecoder>>(opened)->decodeAt(0);
        ASSERT_TRUE(frame);
        const auto rgb = centreRgb(*frame);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i], kRgb[i], 3) << "channel "
                                            << "RGB"[i];
    }
}

} // namespace
