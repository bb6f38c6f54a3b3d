/*
 * Tests the demo material end to end: the cue captions and time caption, the drawn test picture,
 * the synthesised tone, and the video written both by the library call and by the command-line
 * tool. The fixture creates one QGuiApplication for the whole suite before any picture is drawn.
 * The video tests then read the result back through FrameDecoder, Player and ffprobe. They also
 * check the progress reports, cancellation, and that a failed write leaves no file behind.
 */
#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/demo/demopicture.h"
#include "ui/playback/demo/demotone.h"
#include "ui/playback/demo/demovideo.h"
#include "ui/playback/engine/framedecoder.h"

#include <QGuiApplication>

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::demo;
using namespace veilcast::testsupport;

namespace {

class DemoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt allows only one application object per process, so an existing one is reused.
        if (!QGuiApplication::instance()) {
            // argc and argv are static because Qt requires them to stay valid for as long as the
            // application object lives.
            static int argc = 1;
            static char name[] = "demo_tests";
            static char *argv[] = {name, nullptr};
            // Never deleted; it lives until the process exits.
            s_app = new QGuiApplication(argc, argv);
        }
    }
    static QGuiApplication *s_app;
};

QGuiApplication *DemoTest::s_app = nullptr;

// A pixel counts as coloured when its strongest and weakest channels differ by more than 120. For
// example, red (255, 0, 0) gives 255 and counts, while grey (128, 128, 128) gives 0 and does not,
// so white, grey or black text never counts.
bool saturated(QRgb pixel)
{
    int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 120;
}

// QRect's right() and bottom() are inclusive, hence the <= bounds; a 28×28 area visits 784 pixels.
int saturatedPixels(const QImage &image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += saturated(image.pixel(x, y));
    return count;
}

TEST_F(DemoTest, ZoneCaptionsFollowTheDemoCuesWithInclusiveEnds)
{
    struct Case
    {
        double ms;
        const char *caption;
    };
    // Each boundary is probed on both sides: 7999/8000 and 13000/13001 show that the violence zone
    // includes both its start and its end.
    for (Case c :
         {Case{7999, "Normal Safe Segment"}, Case{8000, "🚨 VIOLENCE / COMBAT ZONE (Auto-Skip Demo)"},
          Case{13000, "🚨 VIOLENCE / COMBAT ZONE (Auto-Skip Demo)"}, Case{13001, "Normal Safe Segment"},
          Case{16500, "🤬 PROFANITY AUDIO ZONE (Audio Bleep Demo)"},
          Case{17800, "🤬 PROFANITY AUDIO ZONE (Audio Bleep Demo)"},
          Case{22000, "👀 VISUAL NUDITY ZONE (Video Blur Demo)"},
          Case{36500, "🔒 SENSITIVE PII ZONE (Video Pixelation Demo)"}, Case{36501, "Normal Safe Segment"}})
        EXPECT_EQ(demoZoneCaption(c.ms).toStdString(), c.caption) << c.ms;
    // The elapsed time is shown with one decimal, so 12345 ms gives 12.3s and 250 ms gives 0.3s.
    // The length keeps only the digits it needs: 45 prints as 45s and 2.5 as 2.5s.
    EXPECT_EQ(demoTimeCaption(12345, 45).toStdString(), "VEILCAST TEST PATTERN: 12.3s / 45s");
    EXPECT_EQ(demoTimeCaption(250, 2.5).toStdString(), "VEILCAST TEST PATTERN: 0.3s / 2.5s");
}

TEST_F(DemoTest, EmojiOfTheZoneCaptionsAreDrawnInColour)
{
    DemoPicture picture;
    QImage image;
    const QRect emoji(58, 108, 28, 28); // where the caption's first character sits
    // At 10000 ms the caption is the violence zone's, which begins with the siren emoji.
    picture.draw(image, 10000, 45);
    EXPECT_GT(saturatedPixels(image, emoji), 20) << "the siren emoji is missing or not in colour";
    // At 2000 ms the caption is the safe segment's, which begins with a letter, so the box must
    // hold no coloured pixel.
    picture.draw(image, 2000, 45);
    EXPECT_EQ(saturatedPixels(image, emoji), 0);
    // Target 1 sways with sin(t / 1000) × 100 px; its pink fill sits at its left edge.
    for (double t : {0.0, 1570.8, 4712.4}) {
        // The chosen times put the sway at its centre and at its two extremes.
        picture.draw(image, t, 45);
        int x = static_cast<int>(demoTargetOneX(t));
        // Six pixels right of the computed left edge is inside the pink fill, and six pixels left
        // of it is outside.
        EXPECT_EQ(image.pixel(x + 6, 400), qRgb(0xec, 0x48, 0x99)) << t;
        EXPECT_NE(image.pixel(x - 6, 400), qRgb(0xec, 0x48, 0x99)) << t;
    }
}

TEST_F(DemoTest, ToneIsATriangleAtTheModulatedFrequency)
{
    DemoTone tone(48000, 30);
    std::vector<float> second(48000);
    tone.render(second.data(), second.size());
    EXPECT_NEAR(second[0], 0.0f, 0.01f);
    EXPECT_GT(second[20], second[0]); // rising from silence
    float peak = *std::max_element(second.begin(), second.end());
    EXPECT_NEAR(peak, 0.2f, 0.002f);
    // A triangle wave crosses zero twice per cycle, so half the sign changes gives the cycle
    // count.
    int crossings = 0;
    for (std::size_t i = 1; i < second.size(); ++i)
        crossings += (second[i - 1] < 0) != (second[i] < 0);
    // Cycles in the first second: the integral of 220 + 80 sin(2t) over 0..1 s = 276.6.
    EXPECT_NEAR(crossings / 2.0, 276.6, 2);
}

TEST_F(DemoTest, GeneratedVideoPlaysWithItsPictureAndSound)
{
    TempDir dir;
    std::string path = (dir.path() / "demo.mkv").string();
    std::vector<double> progress;
    // The progress callback records every fraction reported during writing.
    Status written = generateDemoVideo(path, 2, [&](double done) { progress.push_back(done); });
    ASSERT_TRUE(written) << written.error();
    ASSERT_FALSE(progress.empty());
    // Progress must never go backwards and must finish at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    // open yields either a decoder or an error in a variant; the test requires the decoder
    // alternative.
    auto opened = media::FrameDecoder::open(path);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<media::FrameDecoder>>(opened));
    auto &decoder = *std::get<std::unique_ptr<media::FrameDecoder>>(opened);
    EXPECT_EQ(decoder.width(), 1280);
    EXPECT_EQ(decoder.height(), 720);
    EXPECT_NEAR(decoder.duration(), 2.0, 0.1);
    media::VideoFramePtr frame = decoder.decodeAt(1.0);
    ASSERT_NE(frame, nullptr);
    auto near = [&](int x, int y, int r, int g, int b) {
        // Each pixel takes four bytes in blue, green, red order, and the tolerance of 12 per
        // channel absorbs lossy compression.
        const std::uint8_t *p = frame->row(y) + x * 4;
        return std::abs(p[2] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[0] - b) < 12;
    };
    // The frame at 1.0 s is compared with the target's position at 1000 ms, 10 px into its fill.
    EXPECT_TRUE(near(static_cast<int>(demoTargetOneX(1000)) + 10, 420, 0xec, 0x48, 0x99));
    EXPECT_TRUE(near(720, 480, 0xf5, 0x9e, 0x0b));

    media::Player player;
    EventLog log(player);
    player.open(path);
    // Waits until the player reports ready or an error, then requires no error and an audio
    // stream.
    ASSERT_TRUE(log.waitFor([&] { return log.ready > 0 || !log.errors.empty(); }));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(log.metadata.hasAudio);

    // The cancel flag is already set before the call, so generation must stop and report
    // "Cancelled".
    std::atomic<bool> cancel{true};
    Status cancelled = generateDemoVideo((dir.path() / "never.mkv").string(), 2, {}, &cancel);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), "Cancelled");
}

TEST_F(DemoTest, CommandLineWritesTheDemo)
{
    TempDir dir;
    auto path = dir.path() / "demo.mp4";
    ProcessResult result = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                                      {"demo", "-o", QString::fromStdString(path.string()), "--length", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Progress goes to standard error and must reach 100%.
    EXPECT_NE(result.err.find("100%"), std::string::npos);
    auto opened = media::FrameDecoder::open(path.string());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<media::FrameDecoder>>(opened));
    EXPECT_NEAR(std::get<std::unique_ptr<media::FrameDecoder>>(opened)->duration(), 1.0, 0.1);
    // Without an output path the tool exits with 2, distinct from the 1 used for a failed write.
    EXPECT_EQ(runProcess(builtTool("tools/veilcast-cli/veilcast-cli"), {"demo"}).exitCode, 2);
}

TEST_F(DemoTest, AWebmDemoIsVp9AndOpusAndAFailedOneLeavesNoFile)
{
    TempDir dir;
    const auto path = dir.path() / "demo.webm";
    ProcessResult made = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                                    {"demo", "-o", QString::fromStdString(path.string()), "--length", "1"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ProcessResult probe = runProcess(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                                     {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                                      QString::fromStdString(path.string())});
    // With csv=p=0, ffprobe prints one codec name per stream, one per line.
    EXPECT_EQ(probe.out, "vp9\nopus\n") << probe.err;

    // A container no encoder here fits, and a folder that cannot be written: a message, no file,
    // and nothing left beside.
    for (const std::string &bad :
         {(dir.path() / "demo.gif").string(), (dir.path() / "missing" / "demo.mkv").string()}) {
        ProcessResult failed = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                                          {"demo", "-o", QString::fromStdString(bad), "--length", "1"});
        EXPECT_EQ(failed.exitCode, 1) << bad;
        EXPECT_FALSE(failed.err.empty());
        EXPECT_FALSE(std::filesystem::exists(bad));
    }
    // Only the successful demo may remain, so a failed attempt must leave no temporary file in the
    // folder either.
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"demo.webm"});
}

} // namespace
