/*
 * Tests frame decoding against clips generated once per suite. FrameDecoder::decodeAt is checked
 * for the picture on screen at a given time, and for a bit-for-bit match with decodeEverything, a
 * full sequential decode. FrameRequester is driven through processEvents to check that it ignores
 * requests before metadata, merges requests that come quickly, clamps times past the end, and
 * reports unplayable files. The command-line tool is run to write a frame and to fail on bad
 * input.
 */
#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/engine/disposablepicture.h"
#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/engine/framedecoder.h"
#include "ui/playback/engine/framerequester.h"
#include "ui/playback/engine/mediafile.h"

#include <map>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::testsupport;
using media::FrameDecoder;
using media::FrameRequester;
using media::ImageSurface;

namespace {

class FrameRequesterTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The directory lives until TearDownTestSuite, so every test can use
    // both clips.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_clip = makeCountingClip(*s_dir, "counting.mp4", 3).string();
        // 13 seconds at 5 pictures a second, a keyframe every 10 pictures, and no sound.
        s_long = makeCountingClip(*s_dir, "long.mkv", 13, 5, 10, false).string();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static TempDir *s_dir;
    static std::string s_clip;
    static std::string s_long;
};

TempDir *FrameRequesterTest::s_dir = nullptr;
std::string FrameRequesterTest::s_clip;
std::string FrameRequesterTest::s_long;

TEST_F(FrameRequesterTest, DecoderFindsThePictureOnScreenAtEachTime)
{
    auto opened = FrameDecoder::open(s_clip);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FrameDecoder>>(opened));
    auto &decoder = *std::get<std::unique_ptr<FrameDecoder>>(opened);
    EXPECT_EQ(decoder.width(), 64);
    // Keyframes every 25 pictures at 25 per second; two B-frames between references.
    struct Case
    {
        double seconds;
        int picture;
    };
    // At 25 pictures a second, picture n shows from n/25 s. So 0.999 s is still picture 24, and
    // 1.23 s gives 30.75, which means picture 30. At 40 s, past the 3-second end, the last picture
    // (74) is returned, and -3 s gives picture 0. The order jumps backwards as well as forwards.
    for (Case c : {Case{1.0, 25}, Case{0.999, 24}, Case{1.23, 30}, Case{2.97, 74}, Case{0, 0}, Case{0.04, 1},
                   Case{2.0, 50}, Case{1.99, 49}, Case{40, 74}, Case{-3, 0}}) {
        media::VideoFramePtr frame = decoder.decodeAt(c.seconds);
        ASSERT_NE(frame, nullptr) << c.seconds;
        EXPECT_EQ(pictureNumber(*frame), c.picture) << "at " << c.seconds;
        // The frame carries its picture's start time, not the time that was asked for.
        EXPECT_NEAR(frame->timeSeconds, c.picture / 25.0, 1e-6);
    }
}

// Every picture of `path` in presentation order, decoded from the start with nothing skipped,
// converted as the frame decoder converts them, keyed by time; and how many packets carry a
// picture nothing refers to.
struct FullDecode
{
    std::map<double, media::VideoFramePtr> pictures;
    int disposable = 0;
};

FullDecode decodeEverything(const std::string &path)
{
    FullDecode out;
    auto opened = media::openMediaFile(path, media::StreamChoice{true, false, 1});
    auto &file = *std::get<std::unique_ptr<media::MediaFile>>(opened);
    AVCodecContext *codec = file.video.codec.get();
    media::FrameConverter converter;
    media::PacketPtr packet = media::makePacket();
    media::FramePtr picture = media::makeFrame();
    auto receive = [&] {
        // Drains every frame the decoder has ready. Keying by best_effort_timestamp in seconds
        // orders the map by presentation time, whatever order decoding produces.
        while (avcodec_receive_frame(codec, picture.get()) >= 0) {
            const double seconds
                = media::ticksToSeconds(picture->best_effort_timestamp, file.video.timeBase());
            out.pictures[seconds] = converter.convert(picture.get(), seconds);
            av_frame_unref(picture.get());
        }
    };
    while (av_read_frame(file.format.get(), packet.get()) >= 0) {
        if (packet->stream_index == file.video.index) {
            // Disposable packets are counted but still sent, so the reference holds every picture.
            out.disposable += media::isDisposablePicture(*file.video.stream->codecpar, *packet) ? 1 : 0;
            avcodec_send_packet(codec, packet.get());
            receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts draining, and the receive that follows collects the pictures still held
    // back for reordering.
    avcodec_send_packet(codec, nullptr);
    receive();
    return out;
}

TEST_F(FrameRequesterTest, SeekingGivesEveryPictureBitForBitAsAFullDecode)
{
    // Moving, lossy pictures whose B-frames are themselves references in part (a pyramid), two
    // seconds between keyframes: a picture decoded from a wrong reference shows in its pixels.
    const std::string film
        = makeMedia(*s_dir, "pyramid.mp4",
                    {"-f", "lavfi", "-i", "testsrc2=s=160x96:r=24:d=4", "-c:v", "libx264", "-x264-params",
                     "keyint=48:min-keyint=48:scenecut=0:bframes=3:b-pyramid=normal:ref=1", "-pix_fmt",
                     "yuv420p"})
              .string();
    const FullDecode reference = decodeEverything(film);
    // 4 s at 24 pictures a second gives 96 pictures.
    ASSERT_EQ(reference.pictures.size(), 96u);
    // Checks that the film still has pictures a seek can skip, so the comparison tests skipping.
    ASSERT_GT(reference.disposable, 20) << "the film no longer has pictures the seek leaves out";

    auto opened = FrameDecoder::open(film);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FrameDecoder>>(opened));
    auto &decoder = *std::get<std::unique_ptr<FrameDecoder>>(opened);
    // Every picture, asked for in an order that jumps back and forth across keyframes (at its start
    // and halfway through its display), and scrubbing forwards picture by picture (steps that
    // continue from where the decoder stands) and two pictures at a time.
    std::vector<double> starts;
    for (const auto &entry : reference.pictures)
        starts.push_back(entry.first);
    // Half of one picture's display time at 24 pictures a second.
    const double half = 0.5 / 24;
    std::vector<std::pair<const char *, std::vector<double>>> orders{
        {"jumping", {}}, {"scrubbing", {}}, {"striding", {}}};
    for (std::size_t step = 0; step < starts.size(); ++step) {
        // 37 and 96 share no factor, so stepping by 37 indices modulo 96 visits each start exactly
        // once, in a scattered order: 0, 37, 74, 15, …
        const double start = starts[(step * 37) % starts.size()];
        orders[0].second.insert(orders[0].second.end(), {start, start + half});
        orders[1].second.push_back(starts[step] + half);
        if (step % 2 == 1)
            orders[2].second.push_back(starts[step]);
    }
    for (const auto &[name, times] : orders) {
        for (double seconds : times) {
            const media::VideoFramePtr frame = decoder.decodeAt(seconds);
            ASSERT_NE(frame, nullptr) << name << " " << seconds;
            const media::VideoFrame &expected
                = *std::prev(reference.pictures.upper_bound(seconds + 1e-9))->second;
            ASSERT_NEAR(frame->timeSeconds, expected.timeSeconds, 1e-9) << name << " " << seconds;
            ASSERT_EQ(frame->width, expected.width);
            ASSERT_EQ(frame->height, expected.height);
            // Only width × 4 bytes of each row are compared, so any padding in the stride is
            // ignored.
            for (int y = 0; y < frame->height; ++y)
                ASSERT_TRUE(std::equal(frame->row(y), frame->row(y) + frame->width * 4, expected.row(y)))
                    << name << ": picture at " << expected.timeSeconds << " s differs on row " << y;
        }
    }
}

TEST_F(FrameRequesterTest, QuickRequestsCoalesceIntoOneSeekAtATime)
{
    FrameRequester requester;
    std::vector<double> seeks;
    requester.setSeekObserver([&](double seconds) { seeks.push_back(seconds); });
    auto surface = std::make_shared<ImageSurface>(32, 24);
    int drawn = 0;
    auto count = [&] {
        ++drawn;
    };

    requester.requestFrame(1, surface, count); // no source yet: ignored
    requester.setSource(s_long);
    requester.requestFrame(1, surface, count); // no metadata yet: ignored
    // Pumps events every 5 ms, up to 1000 times (about 5 s), and returns whether `done` holds at
    // the end.
    auto pumpUntil = [&](const std::function<bool()> &done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            requester.processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    ASSERT_TRUE(pumpUntil([&] { return requester.hasMetadata(); }));
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(requester.videoWidth(), 64);

    // The three requests come before the first seek finishes. The test expects only two seeks, to
    // 10 and then 12, and two draws; 10.02 never gets a seek of its own.
    requester.requestFrame(10.00, surface, count);
    requester.requestFrame(10.02, surface, count);
    requester.requestFrame(12, surface, count);
    ASSERT_TRUE(pumpUntil([&] { return drawn == 2; }));
    // One more pump shows that no late draw comes for the merged request.
    requester.processEvents();
    EXPECT_EQ(seeks, (std::vector<double>{10, 12}));
    EXPECT_EQ(drawn, 2);
    ASSERT_NE(surface->image(), nullptr);
    EXPECT_EQ(surface->image()->width, 32);
    // The image has the surface's 32-pixel width, not the video's 64. At 5 pictures a second, 12 s
    // is picture 60.
    EXPECT_EQ(pictureNumber(*surface->image()), 60); // 5 pictures a second

    // Within 0.05 s of where the decoder stands: drawn at once, no seek.
    requester.requestFrame(12.04, surface, count);
    // Drawn during requestFrame itself, with no pumping.
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(seeks.size(), 2u);
    // Beyond the end: clamped to the duration.
    requester.requestFrame(500, surface, count);
    ASSERT_TRUE(pumpUntil([&] { return drawn == 4; }));
    // 13 s at 5 pictures a second holds pictures 0 to 64, so clamping to the duration shows the
    // last one.
    EXPECT_NEAR(seeks.back(), requester.duration(), 1e-9);
    EXPECT_EQ(pictureNumber(*surface->image()), 64);

    // A surface without area is never drawn on.
    requester.requestFrame(0.0, std::make_shared<ImageSurface>(0, 24), count);
    // A seek is still made for this request. Only the drawing is withheld, so after 300 ms of
    // pumping the count stays at 4.
    EXPECT_EQ(seeks.size(), 4u);
    for (int i = 0; i < 60; ++i) {
        requester.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(drawn, 4);
}

TEST_F(FrameRequesterTest, AnUnplayableSourceReportsWhyAndDrawsNothing)
{
    FrameRequester requester;
    requester.setSource(s_dir->write("broken.mp4", "not a film").string());
    // Waits up to 400 pumps of 5 ms for the failure to be reported.
    for (int i = 0; i < 400 && !requester.error(); ++i) {
        requester.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(requester.error());
    // Text that is not media is classed as an unsupported format.
    EXPECT_EQ(requester.error()->kind, media::PlayerErrorKind::FormatNotSupported);
    EXPECT_FALSE(requester.hasMetadata());
}

TEST_F(FrameRequesterTest, CommandLineWritesTheFrameAtItsIntrinsicSize)
{
    auto png = s_dir->path() / "frame.png";
    ProcessResult result = runProcess(
        builtTool("tools/veilcast-cli/veilcast-cli"),
        {"frame", QString::fromStdString(s_clip), "1.23", "-o", QString::fromStdString(png.string())});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The written PNG is read back through FrameDecoder itself.
    auto opened = FrameDecoder::open(png.string());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FrameDecoder>>(opened));
    media::VideoFramePtr frame = std::get<std::unique_ptr<FrameDecoder>>(opened)->decodeAt(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 48);
    // 1.23 s gives picture 30, as in the decoder test, at the clip's own 64 × 48 size.
    EXPECT_EQ(pictureNumber(*frame), 30);

    ProcessResult broken
        = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                     {"frame", QString::fromStdString(s_dir->write("x.mp4", "junk").string()), "1", "-o",
                      QString::fromStdString(png.string())});
    // Unreadable input gives exit code 1 with a message on stderr; a command missing its time and
    // output gives 2.
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_FALSE(broken.err.empty());
    EXPECT_EQ(runProcess(builtTool("tools/veilcast-cli/veilcast-cli"), {"frame", "a.mp4"}).exitCode, 2);
}

} // namespace
