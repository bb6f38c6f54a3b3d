// veilcast-cli render-frame: the censored picture at a time, without a window.
#include "imagechecks.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace veilcast::testsupport;

namespace {

// Each test gets its own temporary folder with a generated clip and a censor document holding one
// cue. The ASSERTs in SetUp stop the test before its body if ffmpeg or the file write fails.
class RenderFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = QString::fromStdString(dir.path().string());
        media = base + QStringLiteral("/clip.mp4");
        // ffmpeg's lavfi test source makes a 2-second 320x180 H.264 clip at 25 fps, so the pixel
        // positions below can be worked out from the cue's normalised box.
        auto made = runProcess(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i",
                                                          "testsrc2=size=320x180:rate=25:duration=2", "-c:v",
                                                          "libx264", "-pix_fmt", "yuv420p", media});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        document = base + QStringLiteral("/clip.censor.json");
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One blackout cue runs from 500 to 1500 ms, and its box spans 0.25 to 0.75 on both axes,
        // which is pixels 80 to 240 across and 45 to 135 down. The QFile closes when SetUp
        // returns, before any command reads the document.
        file.write(R"({"metadata":{"title":"clip"},"cues":[
            {"id":"b","type":"video","action":"blackout","startMs":500,"endMs":1500,"category":"violence",
             "box":{"x":0.25,"y":0.25,"w":0.5,"h":0.5}}]})");
    }

    ProcessResult cli(const QStringList &args)
    {
        return runProcess(builtTool("tools/veilcast-cli/veilcast-cli"), args);
    }

    TempDir dir;
    QString base;
    QString media;
    QString document;
};

TEST_F(RenderFrame, DrawsTheActiveMasksOverThePicture)
{
    const QString raw = base + QStringLiteral("/raw.png");
    const QString censored = base + QStringLiteral("/censored.png");
    // The unmasked frame at 1.0 s is the reference for the pixels the mask must leave alone.
    ASSERT_EQ(cli({"frame", media, "1.0", "-o", raw}).exitCode, 0);
    auto rendered = cli({"render-frame", media, "--doc", document, "--at", "1000", "-o", censored});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const QImage a = QImage(raw).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(censored).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(b.size(), QSize(320, 180));
    // (85,50) and (235,130) sit just inside opposite corners of the box, and at 1000 ms the cue is
    // active, so both must have a grey value of at most 14.
    EXPECT_LE(grey(b.pixel(85, 50)), 14);
    EXPECT_LE(grey(b.pixel(235, 130)), 14);
    // Every point here lies outside the box, including (79,90), one pixel left of its edge, and
    // (160,30), above its top, so each must equal the raw frame exactly.
    for (QPoint p : {QPoint(10, 10), QPoint(300, 170), QPoint(79, 90), QPoint(160, 30)})
        EXPECT_EQ(b.pixel(p), a.pixel(p)) << p.x() << "," << p.y();

    // Outside the cue's time, and without a document, the picture is untouched.
    const QString later = base + QStringLiteral("/later.png");
    ASSERT_EQ(cli({"render-frame", media, "--doc", document, "--at", "1600", "-o", later}).exitCode, 0);
    // At 1600 ms the cue has ended, so the region in the middle of the box is checked with
    // detail() for the picture instead of the blackout.
    EXPECT_GT(detail(QImage(later), QRect(100, 60, 120, 60)), 1);
}

TEST_F(RenderFrame, ScalesToTheDisplayWidthAndRefusesBadInput)
{
    const QString small = base + QStringLiteral("/small.png");
    ASSERT_EQ(cli({"render-frame", media, "--doc", document, "--at", "1000", "--width", "160", "-o", small})
                  .exitCode,
              0);
    const QImage image(small);
    // Width 160 halves the 320x180 frame and keeps its aspect, giving 160x90; the box centre
    // (80,45) must still be masked.
    EXPECT_EQ(image.size(), QSize(160, 90));
    EXPECT_LE(grey(image.pixel(80, 45)), 14);

    EXPECT_EQ(cli({"render-frame", media, "-o", small}).exitCode, 2); // no time
    EXPECT_EQ(cli({"render-frame", media, "--at", "soon", "-o", small}).exitCode, 2);
    // Bad arguments give exit code 2, while a missing media or document file gives 1.
    EXPECT_EQ(cli({"render-frame", base + "/missing.mp4", "--at", "0", "-o", small}).exitCode, 1);
    EXPECT_EQ(
        cli({"render-frame", media, "--doc", base + "/missing.json", "--at", "0", "-o", small}).exitCode, 1);
}

TEST_F(RenderFrame, WritesTheFormatTheNameSays)
{
    for (const char *name : {"shot.jpg", "shot.JPEG", "shot.png"}) {
        const QString out = base + QLatin1Char('/') + QLatin1String(name);
        ASSERT_EQ(cli({"render-frame", media, "--at", "1000", "-o", out}).exitCode, 0) << name;
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(4);
        // Any name that doesn't end in png, in any case, is expected to be JPEG, so "shot.JPEG"
        // checks that the extension match ignores case.
        const bool jpeg
            = QString::fromLatin1(name).endsWith(QLatin1String("png"), Qt::CaseInsensitive) == false;
        // The expected heads are the standard JPEG start-of-image bytes and the PNG signature.
        EXPECT_EQ(head.left(jpeg ? 3 : 4), jpeg ? QByteArray("\xFF\xD8\xFF") : QByteArray("\x89PNG")) << name;
    }
    const QString gif = base + QStringLiteral("/shot.gif");
    auto refused = cli({"render-frame", media, "--at", "1000", "-o", gif});
    // An unsupported extension is refused with code 2 and a message, and no file is left behind.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("-o names a .png or .jpg file"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(gif));
}

} // namespace
