#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/playback/engine/player.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(OpeningMedia, OnlyLocalFilesAreOpenedAndANameIsAlwaysAFile)
{
    TempDir dir;
    // A file whose name FFmpeg would read as a protocol is opened as the file of that name.
    const auto clip = makeCountingClip(dir, "clip.mkv", 0.4, 25, 10, false);
    const auto literal = dir.path() / "concat:clip.mkv";
    std::filesystem::copy_file(clip, literal);
    auto opened = media::openMediaFile(literal.string(), media::StreamChoice{});
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<media::MediaFile>>(opened));

    // A playlist inside a local file that points at the network is not followed: the server
    // never hears from the studio.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/part.ts";
    const auto playlist = dir.write("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + url
                                                     + "\n#EXT-X-ENDLIST\n");
    auto refused = media::openMediaFile(playlist.string(), media::StreamChoice{});
    EXPECT_TRUE(std::holds_alternative<media::PlayerError>(refused));
    EXPECT_FALSE(server.waitForNewConnection(200));

    // A missing file, a folder and a FIFO are "file not found", at once and with no codec advice.
    const auto fifo = dir.path() / "stream.mkv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto &path : {dir.path() / "missing.mkv", dir.path(), fifo}) {
        auto failed = media::openMediaFile(path.string(), media::StreamChoice{});
        auto *error = std::get_if<media::PlayerError>(&failed);
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->kind, media::PlayerErrorKind::FileNotFound) << path << ": " << error->message;
    }
}

} // namespace
