// Frames drawn by the viewport at chosen times: masks where and when the cues say.
#include "viewportfixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veilcast::playback;
using namespace veilcast::playback::testing;

namespace {

const char *kBlack = R"({"id":"black","type":"video","action":"blackout","startMs":1000,"endMs":2000,
    "category":"violence","box":{"x":0.1,"y":0.1,"w":0.3,"h":0.3}})";

double regionDeviation(const QImage &image, const QRect &area)
{
    double sum = 0, squares = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double v = qGreen(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++n;
        }
    return std::sqrt(squares / n - (sum / n) * (sum / n));
}

TEST(ViewportRender, APictureShownSmallIsAveragedOverAllThePixelsItCovers)
{
    // Each pixel on screen covers n x n pixels of noise: averaged over all of them the values
    // spread by about 74 / n; a filter reading only 2 x 2 of them would leave about 37.
    struct Case
    {
        int frameWidth;
        double maxDeviation;
    };
    for (const Case &c : {Case{640, 40}, Case{1280, 26}, Case{2560, 15}}) {
        SCOPED_TRACE(c.frameWidth);
        ViewportHarness harness({}, "movie");
        harness.viewport.resize(320, 180);
        harness.viewport.setVideoSize(c.frameWidth, c.frameWidth * 9 / 16);
        harness.frame = noisePicture(c.frameWidth, c.frameWidth * 9 / 16);
        harness.viewport.refreshFrame();
        const QImage shot = harness.shot();
        ASSERT_EQ(harness.viewport.pictureRect(), QRect(0, 0, 320, 180));
        const double deviation = regionDeviation(shot, QRect(20, 20, 280, 140));
        EXPECT_LT(deviation, c.maxDeviation);
        EXPECT_GT(deviation, c.maxDeviation / 3); // still the picture, not a flat grey
    }
}

TEST(ViewportRender, BlackBoxAppearsExactlyWhileItsCueIsActive)
{
    ViewportHarness plain({}, "movie");
    const QImage reference = plain.shot();
    ViewportHarness harness({cueFrom(kBlack)}, "movie");
    // The box covers x 64..256, y 36..144 of the 640 x 360 picture.
    struct Case
    {
        double timeMs;
        bool masked;
    };
    for (const Case &c :
         {Case{999.9, false}, Case{1000, true}, Case{1500, true}, Case{2000, true}, Case{2000.1, false}}) {
        SCOPED_TRACE(c.timeMs);
        harness.showAt(c.timeMs);
        const QImage shot = harness.shot();
        for (QPoint p : {QPoint(70, 40), QPoint(250, 140), QPoint(100, 120)}) {
            if (c.masked)
                EXPECT_LE(grey(shot.pixel(p)), 14) << p.x() << "," << p.y();
            else
                EXPECT_EQ(shot.pixel(p), reference.pixel(p));
        }
        EXPECT_EQ(shot.pixel(300, 200), reference.pixel(300, 200)); // outside the box
        if (c.masked) {
            // The caption: faint white text across the middle of the box.
            int lit = 0;
            for (int x = 64; x < 256; ++x)
                lit += grey(shot.pixel(x, 90)) > 50 ? 1 : 0;
            EXPECT_GT(lit, 10);
        }
    }
}

TEST(ViewportRender, PlayingMasksFollowThePictureOnScreenNotTheClock)
{
    ViewportHarness plain({}, "movie");
    const QImage reference = plain.shot();
    ViewportHarness harness({cueFrom(kBlack)}, "movie");
    harness.viewport.setPlaying(true);
    // The clock is ahead of the picture (the next frame is late): the picture of 999 ms is not
    // masked even though the clock has reached the cue, and the picture of 1500 ms stays masked
    // while the clock has already left it.
    harness.showAt(999, 1500);
    EXPECT_EQ(harness.shot().pixel(100, 120), reference.pixel(100, 120));
    harness.showAt(1500, 2500);
    EXPECT_LE(grey(harness.shot().pixel(100, 120)), 14);
}

TEST(ViewportRender, PausedMasksAreThoseOfTheClock)
{
    // Paused on the frame of 981 ms that is on screen at the clock's 1000 ms: a cue starting at
    // the clock (as one just drawn or added there) covers the picture at once.
    ViewportHarness harness({cueFrom(kBlack)}, "movie");
    harness.showAt(981, 1000);
    EXPECT_LE(grey(harness.shot().pixel(100, 120)), 14);
    EXPECT_EQ(harness.viewport.pictureTimeMs(), 1000);
}

TEST(ViewportRender, MosaicCellsAreUniformBlocks)
{
    // 96 x 45 display pixels with block 8 of the 320-pixel picture shown 640 wide, so 16 on
    // screen: 6 columns of 16 px and 2 rows of 22.5 px.
    ViewportHarness harness({cueFrom(R"({"id":"m","type":"video","action":"pixelate","startMs":0,"endMs":5000,
        "category":"sensitive_pii","box":{"x":0.25,"y":0.25,"w":0.15,"h":0.125},"params":{"pixelBlockSize":8}})")},
                            "movie");
    harness.showAt(100);
    const QImage shot = harness.shot();
    const int x0 = 160, y0 = 90;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 6; ++column) {
            const QRgb cell = shot.pixel(x0 + column * 16 + 8, y0 + row * 22 + 11);
            for (int y = y0 + row * 23; y < y0 + row * 22 + 22; ++y)
                for (int x = x0 + column * 16; x < x0 + column * 16 + 16; ++x)
                    ASSERT_EQ(shot.pixel(x, y), cell) << x << "," << y;
        }
    EXPECT_NE(shot.pixel(x0 + 8, y0 + 5), shot.pixel(x0 + 24, y0 + 5));
}

TEST(ViewportRender, BlurSmoothsTheBoxOnlyAndALaterBlurShowsThroughAnEarlierBlackBox)
{
    ViewportHarness plain({}, "movie");
    const QImage reference = plain.shot();
    ViewportHarness harness({cueFrom(kBlack), cueFrom(R"({"id":"b","type":"video","action":"blur","startMs":0,
        "endMs":5000,"category":"nudity","box":{"x":0.3,"y":0.2,"w":0.4,"h":0.5}})")},
                            "movie");
    harness.showAt(1500);
    const QImage shot = harness.shot();
    const QRect inside(300, 120, 60, 40); // blur only
    const QRect overlap(200, 90, 40, 40); // blur over the black box
    EXPECT_LT(regionDeviation(shot, inside), regionDeviation(reference, inside) / 4);
    EXPECT_GT(grey(shot.pixel(220, 110)), 40); // blurred picture, not black
    EXPECT_LT(regionDeviation(shot, overlap), regionDeviation(reference, overlap) / 4);
    EXPECT_LE(grey(shot.pixel(100, 60)), 14); // the black box outside the overlap
    for (QPoint p : {QPoint(600, 100), QPoint(500, 340), QPoint(20, 300)}) // clear of the badges
        EXPECT_EQ(shot.pixel(p), reference.pixel(p));
}

TEST(ViewportRender, StudioOutlinesComeOnlyInStudioModeAndTheWipeShowsTheRawPicture)
{
    ViewportHarness movie({cueFrom(kBlack)}, "movie");
    ViewportHarness studio({cueFrom(kBlack)}, "studio");
    ViewportHarness plain({}, "movie");
    for (auto *h : {&movie, &studio})
        h->showAt(1500);
    const QImage movieShot = movie.shot();
    const QImage studioShot = studio.shot();
    // The amber dashed outline sits on the box's edge; the masks are the same in both modes.
    bool amber = false;
    for (int x = 64; x < 256; ++x) {
        const QRgb p = studioShot.pixel(x, 144);
        amber = amber || (qRed(p) > 200 && qGreen(p) > 120 && qBlue(p) < 60);
    }
    EXPECT_TRUE(amber);
    EXPECT_EQ(studioShot.pixel(150, 120), movieShot.pixel(150, 120));

    // With the wipe at 50 % (x 320) a box across it shows raw picture on the left only.
    ViewportHarness wide({cueFrom(R"({"id":"w","type":"video","action":"blackout","startMs":0,"endMs":5000,
        "category":"other","box":{"x":0.25,"y":0.5,"w":0.5,"h":0.2}})")});
    wide.showAt(100);
    wide.viewport.setCompareEnabled(true);
    const QImage wiped = wide.shot();
    const QImage raw = plain.shot();
    EXPECT_EQ(wiped.pixel(250, 220), raw.pixel(250, 220));
    EXPECT_LE(grey(wiped.pixel(400, 220)), 14);
}

} // namespace
