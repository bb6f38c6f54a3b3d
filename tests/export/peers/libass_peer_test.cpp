#include "tests/export/peers/media.h"
#include "ui/export/core/assexport.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

struct Counts
{
    int dark = 0;
    int notWhite = 0;
    int pixels = 0;
};

// Pixels in rows [y0, y1) by whether they are dark (a box) or anything but white (any drawing).
Counts count(const Frame &frame, int y0, int y1, bool insideBox, int bx0, int by0, int bx1, int by1)
{
    Counts c;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool inBox = x >= bx0 && x < bx1 && y >= by0 && y < by1;
            if (inBox != insideBox)
                continue;
            const int level = std::min({frame.at(x, y, 0), frame.at(x, y, 1), frame.at(x, y, 2)});
            const int top = std::max({frame.at(x, y, 0), frame.at(x, y, 1), frame.at(x, y, 2)});
            c.dark += top < 40;
            c.notWhite += level < 215;
            ++c.pixels;
        }
    }
    return c;
}

// The ASS file rendered by libass (through ffmpeg's ass filter) over a white picture.
TEST(LibassPeer, PaintsTheBoxDuringItsCueAndNothingElse)
{
    REQUIRE_TOOL("ffmpeg");
    testsupport::TempDir dir;
    auto doc = project({
        cue("video", "blackout", 1000, 2000).setBox({0.25, 0.25, 0.5, 0.5}),
        // Were it read as tags, this label would fill the whole picture with a drawing.
        cue("skip", "skip", 2500, 3000)
            .setLabel("{\\an7\\pos(0,0)\\p1}m 0 0 l 1280 0 1280 960 0 960{\\p0}\\N\\N\\N"),
    });
    // Four times the picture's size, so the caption's 24-point text stays on one short line.
    doc.setMetadataMember("width", 1280).setMetadataMember("height", 960);
    dir.write("overlay.ass", generateAssSubtitles(doc));
    const QStringList input{"-f", "lavfi", "-i", "color=white:s=320x240:r=25:d=3"};
    const QString filter = "ass=overlay.ass";

    // The box: (80, 60) to (240, 180), black during 1-2 s only.
    const Frame during = frameAt(dir, input, 1.5, 320, 240, filter);
    ASSERT_EQ(during.rgb.size(), size_t(320 * 240 * 3)) << "ffmpeg could not render the ASS file";
    const Counts box = count(during, 62, 178, true, 82, 62, 238, 178);
    EXPECT_EQ(box.dark, box.pixels) << "the box is not filled";
    const Counts outside = count(during, 0, 240, false, 78, 58, 242, 182);
    EXPECT_EQ(outside.notWhite, 0) << "paint outside the box";

    const Frame beforeCue = frameAt(dir, input, 0.5, 320, 240, filter);
    EXPECT_EQ(count(beforeCue, 0, 240, false, 0, 0, 0, 0).notWhite, 0);

    // The hostile caption is drawn as text at the top, and nothing reaches the lower half.
    const Frame caption = frameAt(dir, input, 2.7, 320, 240, filter);
    EXPECT_GT(count(caption, 0, 40, false, 0, 0, 0, 0).notWhite, 0) << "no caption was drawn";
    EXPECT_EQ(count(caption, 40, 240, false, 0, 0, 0, 0).notWhite, 0) << "the label was read as tags";
}

} // namespace
