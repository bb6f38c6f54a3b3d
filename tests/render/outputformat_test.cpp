#include "ui/render/core/outputformat.h"

#include <gtest/gtest.h>

using namespace veilcast::render;

namespace {

TEST(OutputFormat, FollowsTheFileName)
{
    struct Case
    {
        const char *path;
        const char *muxer;
        VideoCodec video;
        AudioCodec audio;
    };
    const Case cases[] = {
        {"out.mp4", "mp4", VideoCodec::H264, AudioCodec::Aac},
        {"/a/b/Film.Censored.M4V", "mp4", VideoCodec::H264, AudioCodec::Aac},
        {"out.mov", "mov", VideoCodec::H264, AudioCodec::Aac},
        {"out.MKV", "matroska", VideoCodec::H264, AudioCodec::Aac},
        {"clips/out.webm", "webm", VideoCodec::Vp9, AudioCodec::Opus},
    };
    for (const Case &c : cases) {
        auto format = outputFormatFor(c.path);
        ASSERT_TRUE(format) << c.path;
        EXPECT_EQ(*format, (OutputFormat{c.muxer, c.video, c.audio})) << c.path;
    }
    for (const char *bad : {"out.avi", "out", "out.mp4.part", ".mp4x"}) {
        auto format = outputFormatFor(bad);
        ASSERT_FALSE(format) << bad;
        EXPECT_EQ(format.error(), std::string("Cannot tell the output format from \"") + bad
                                      + "\": end the file name in .mp4, .mkv, .mov or .webm.");
    }
}

TEST(OutputFormat, QualityDefaultsAndLimits)
{
    EXPECT_EQ(*renderQuality(VideoCodec::H264, std::nullopt, std::nullopt), (RenderQuality{20, "medium"}));
    EXPECT_EQ(*renderQuality(VideoCodec::Vp9, std::nullopt, std::nullopt), (RenderQuality{31, "medium"}));
    EXPECT_EQ(*renderQuality(VideoCodec::H264, 0, std::string("veryslow")), (RenderQuality{0, "veryslow"}));
    EXPECT_EQ(*renderQuality(VideoCodec::Vp9, 63, std::string("ultrafast")),
              (RenderQuality{63, "ultrafast"}));

    EXPECT_EQ(renderQuality(VideoCodec::H264, 52, std::nullopt).error(),
              "The CRF for libx264 lies between 0 and 51, not 52.");
    EXPECT_EQ(renderQuality(VideoCodec::Vp9, -1, std::nullopt).error(),
              "The CRF for libvpx-vp9 lies between 0 and 63, not -1.");
    EXPECT_EQ(
        renderQuality(VideoCodec::H264, 20, std::string("quick")).error(),
        "Unknown preset \"quick\": use one of ultrafast, superfast, veryfast, faster, fast, medium, slow, "
        "slower, veryslow, placebo.");
}

TEST(OutputFormat, Vp9SpeedsSlowDownWithThePreset)
{
    EXPECT_TRUE(vp9SpeedFor("ultrafast").realtime);
    EXPECT_FALSE(vp9SpeedFor("faster").realtime);
    int previous = 99;
    for (const char *preset :
         {"ultrafast", "superfast", "veryfast", "faster", "medium", "slow", "slower", "veryslow"}) {
        const int speed = vp9SpeedFor(preset).cpuUsed;
        EXPECT_LT(speed, previous + 1) << preset;
        EXPECT_GE(speed, 0);
        previous = speed;
    }
    // The good-quality deadline takes no speed above 5.
    for (const char *preset : {"faster", "fast", "medium", "slow"})
        EXPECT_LE(vp9SpeedFor(preset).cpuUsed, 5) << preset;
}

} // namespace
