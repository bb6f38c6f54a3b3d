/*
 * Checks that take_studio_options removes the capture options from the argument list and leaves
 * the rest as launchArgs for the launch scan. Malformed options are reported through a non-empty
 * error.
 */
#include "src/lib/startup.h"

#include <gtest/gtest.h>

using namespace veilcast::host;

namespace {

// Both the separate and the joined = forms are read. --at may be fractional, mode defaults to
// movie, and --size is parsed as WIDTHxHEIGHT.
TEST(StudioOptions, CaptureOptionsAreTakenOutBeforeTheLaunchScan)
{
    StudioOptions options
        = take_studio_options({"veilcast", "--capture", "out.png", "--at", "24000", "--mode", "studio",
                               "--size", "1280x720", "--select", "cue-video-1", "movie.mkv"});
    ASSERT_TRUE(options.error.empty()) << options.error;
    ASSERT_TRUE(options.capture.has_value());
    EXPECT_EQ(options.capture->output, "out.png");
    EXPECT_EQ(options.capture->atMs, 24000);
    EXPECT_EQ(options.capture->mode, "studio");
    EXPECT_EQ(options.capture->width, 1280);
    EXPECT_EQ(options.capture->height, 720);
    EXPECT_EQ(options.capture->selectCueId, std::optional<std::string>("cue-video-1"));
    EXPECT_EQ(options.launchArgs, (std::vector<std::string>{"veilcast", "movie.mkv"}));

    StudioOptions joined = take_studio_options({"veilcast", "--capture=a.png", "--at=10.5"});
    ASSERT_TRUE(joined.capture.has_value());
    EXPECT_EQ(joined.capture->atMs, 10.5);
    EXPECT_EQ(joined.capture->mode, "movie");
    EXPECT_EQ(joined.launchArgs, std::vector<std::string>{"veilcast"});

    EXPECT_FALSE(take_studio_options({"veilcast", "film.mp4"}).capture.has_value());
}

TEST(StudioOptions, MalformedCaptureOptionsAreRefused)
{
    // Each list must produce an error: a missing, non-numeric or negative --at, an unknown mode, a
    // size without an x or with a zero side, --capture with no value, and --at given without
    // --capture.
    const std::vector<std::vector<std::string>> cases = {
        {"veilcast", "--capture", "out.png"},                              // no time
        {"veilcast", "--capture", "out.png", "--at", "soon"},              // not a number
        {"veilcast", "--capture", "out.png", "--at", "-5"},                // before the start
        {"veilcast", "--capture", "out.png", "--at", "1", "--mode", "tv"}, // unknown mode
        {"veilcast", "--capture", "out.png", "--at", "1", "--size", "1280"},
        {"veilcast", "--capture", "out.png", "--at", "1", "--size", "0x720"},
        {"veilcast", "--capture"},
        {"veilcast", "--at", "1000", "film.mp4"}, // capture options alone
    };
    for (const auto &argv : cases)
        EXPECT_FALSE(take_studio_options(argv).error.empty()) << argv.back();
}

} // namespace
