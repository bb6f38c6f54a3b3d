#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/playback/engine/player.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::testsupport;

namespace {

// The codec notice names the codec of a file that fails; the error brings it, whether the file
// failed at opening or while playing.
TEST(PlayerErrorCodec, APlayerErrorNamesTheCodecOfTheFileItCameFrom)
{
    TempDir dir;
    const std::string mkv = readAll(makeCountingClip(dir, "whole.mkv", 3));
    struct Case
    {
        std::string name;
        std::string content;
        std::string codec;
    };
    const Case cases[] = {
        {"cut-in-half.mkv", mkv.substr(0, mkv.size() / 2), "h264"}, // fails while playing
        {"text.webm", "this is not a film\n", ""},                  // nothing could be read
    };
    for (const Case &c : cases) {
        media::Player player;
        EventLog log(player);
        player.setRate(2);
        player.open(dir.write(c.name, c.content).string());
        player.play();
        ASSERT_TRUE(log.waitFor([&] { return !log.errors.empty() || log.ends > 0; }, 6)) << c.name;
        ASSERT_EQ(log.errors.size(), 1u) << c.name << " ended without an error";
        EXPECT_EQ(log.errors.front().codec, c.codec) << c.name << ": " << log.errors.front().message;
    }
}

TEST(PlayerErrorCodec, AFileRefusedAfterItsStreamsWereReadNamesItsVideoCodec)
{
    TempDir dir;
    const auto silent = makeCountingClip(dir, "silent.mkv", 0.4, 25, 10, false);
    // Asked for sound only, a film without any is refused once its streams are known.
    auto opened = media::openMediaFile(silent.string(), media::StreamChoice{false, true, 0});
    auto *error = std::get_if<media::PlayerError>(&opened);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, media::PlayerErrorKind::FormatNotSupported);
    EXPECT_EQ(error->codec, "h264") << error->message;
}

} // namespace
