/*
 * Checks the edits behind the box toolbar, each taking a Cue and returning a changed copy that the
 * tests inspect through its JSON. withMaskKind swaps the action and rewrites the blur and mosaic
 * strengths, while toolbarRadius and withToolbarRadius read and write the blur radius.
 * keyframeToggleAt decides whether a toggle at a time would remove or add a keyframe, and
 * toggledKeyframe carries that out. boxToolbarPlacement positions the toolbar against a box on a
 * picture of a given size.
 */
#include "ui/playback/overlays/boxtoolbaredits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veilcast::playback;
using veilcast::model::Cue;
using veilcast::model::Json;
using veilcast::model::MaskBox;

namespace {

Cue cueFrom(const std::string &json)
{
    return Cue(Json::parse(json));
}

// Times come back in stored order, so the expected lists also check where an added keyframe lands.
std::vector<double> keyframeTimes(const Cue &cue)
{
    std::vector<double> times;
    for (const auto &keyframe : cue.keyframes())
        times.push_back(keyframe.timeMs);
    return times;
}

TEST(BoxToolbarEdits, MaskKindRewritesTheTwoStrengths)
{
    struct Case
    {
        const char *params; // of a cue before the switch
        const char *kind;
        const char *after; // params after it
    };
    // Switching to pixelate drops blurRadius and sets pixelBlockSize to 20, even over an existing
    // 8; switching to blur drops pixelBlockSize and keeps a positive radius but replaces 0 with
    // 24; blackout removes both, and other keys such as duckRatio survive.
    const Case cases[] = {
        {R"({"blurRadius":30,"duckRatio":0.5})", "pixelate", R"({"duckRatio":0.5,"pixelBlockSize":20})"},
        {R"({"duckRatio":0.5,"pixelBlockSize":20})", "blur", R"({"duckRatio":0.5,"blurRadius":24})"},
        {R"({"blurRadius":30})", "blur", R"({"blurRadius":30})"},
        {R"({"blurRadius":0})", "blur", R"({"blurRadius":24})"},
        {R"({"pixelBlockSize":8})", "pixelate", R"({"pixelBlockSize":20})"}, // a mosaic already
        {R"({"blurRadius":30,"pixelBlockSize":8,"duckRatio":0.5})", "blackout", R"({"duckRatio":0.5})"},
    };
    for (const auto &c : cases) {
        const Cue cue
            = cueFrom(std::string(R"({"id":"v","type":"video","action":"blur","params":)") + c.params + "}");
        const Cue changed = withMaskKind(cue, c.kind);
        EXPECT_EQ(changed.action(), c.kind);
        // Comparing dump text checks key order too: the new strength follows the kept keys.
        EXPECT_EQ(changed.json()["params"].dump(), c.after) << c.params << " -> " << c.kind;
    }
    // A cue without params gets the strength of its new kind.
    EXPECT_EQ(withMaskKind(cueFrom(R"({"action":"blackout"})"), "blur").params().blurRadius, 24);
}

TEST(BoxToolbarEdits, BlurToMosaicAndBack)
{
    const Cue blur = cueFrom(R"({"id":"v","type":"video","action":"blur","params":{"blurRadius":30}})");
    const Cue mosaic = withMaskKind(blur, "pixelate");
    EXPECT_EQ(mosaic.params().pixelBlockSize, 20);
    EXPECT_FALSE(mosaic.params().blurRadius);
    // The 30 is not restored, because blurRadius was dropped on the way to the mosaic, so the blur
    // returns with the default 24.
    const Cue back = withMaskKind(mosaic, "blur");
    EXPECT_EQ(back.params().blurRadius, 24);
    EXPECT_FALSE(back.params().pixelBlockSize);
}

TEST(BoxToolbarEdits, RadiusAndTrack)
{
    EXPECT_EQ(toolbarRadius(cueFrom(R"({})")), 24);
    // A stored 0 reads as the default 24, just like a missing radius.
    EXPECT_EQ(toolbarRadius(cueFrom(R"({"params":{"blurRadius":0}})")), 24);
    EXPECT_EQ(toolbarRadius(cueFrom(R"({"params":{"blurRadius":31}})")), 31);
    const Cue radius = withToolbarRadius(cueFrom(R"({"params":{"duckRatio":0.2}})"), 45);
    // The new radius is appended after the existing duckRatio.
    EXPECT_EQ(radius.json()["params"].dump(), R"({"duckRatio":0.2,"blurRadius":45})");
    EXPECT_EQ(withTrackLayer(cueFrom(R"({})"), 2).json()["trackIndex"], 2);
}

TEST(BoxToolbarEdits, KeyframeToggle)
{
    struct Case
    {
        std::vector<double> keyframes; // in list order
        std::optional<double> timeMs;
        std::optional<double> removes; // the keyframe whose neighbourhood is removed
        std::vector<double> after;
    };
    // A keyframe is in reach up to 150 ms from the time; the first one in reach, in list order, is
    // removed with its near neighbours, so 1040 goes with 1000 while 1120, 120 ms from 1000,
    // stays; with none in reach a keyframe is appended at the time.
    const Case cases[] = {
        // The first in list order counts, not the nearest.
        {{1000, 1120}, 1100, 1000, {1120}},
        // Removal is around that keyframe's time, not the present time.
        {{1000, 1040, 1120}, 1100, 1000, {1120}},
        {{1000, 1120}, 1270, 1120, {1000}}, // 150 ms away: still in reach
        {{1000, 1120}, 1271, std::nullopt, {1000, 1120, 1271}},
        {{1200, 1000}, 1100, 1200, {1000}},   // unordered lists are read as stored
        {{0, 4000}, std::nullopt, 0, {4000}}, // no time given: the cue's start
    };
    for (const auto &c : cases) {
        Json list = Json::array();
        for (double t : c.keyframes)
            list.push_back({{"id", "kf-" + std::to_string(int(t))},
                            {"timeMs", t},
                            {"box", {{"x", 0.1}, {"y", 0.1}, {"w", 0.2}, {"h", 0.2}}}});
        Json json = {{"id", "v"},
                     {"type", "video"},
                     {"startMs", 0},
                     {"endMs", 5000},
                     {"box", {{"x", 0.1}, {"y", 0.1}, {"w", 0.2}, {"h", 0.2}}},
                     {"keyframes", list}};
        const Cue cue{json};
        // keyframeMs names the keyframe a toggle would remove, and is empty when it would add one.
        const KeyframeToggle toggle = keyframeToggleAt(cue, c.timeMs);
        EXPECT_EQ(toggle.keyframeMs, c.removes) << c.timeMs.value_or(-1);
        // The box only matters where a keyframe is added; these cases check just the resulting
        // times.
        const Cue changed = toggledKeyframe(cue, c.timeMs, {0.5, 0.5, 0.2, 0.2});
        EXPECT_EQ(keyframeTimes(changed), c.after) << c.timeMs.value_or(-1);
    }
}

TEST(BoxToolbarEdits, TheFirstKeyframeKeepsTheOldBoxBeforeIt)
{
    const Cue cue = cueFrom(R"({"id":"v","type":"video","startMs":1000,"endMs":5000,
        "box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2}})");
    // Adding to a cue without keyframes yields two: one at the cue's start, 1000, holding the old
    // box, and one at 3000, while the cue's own box becomes the new one.
    const Cue changed = toggledKeyframe(cue, 3000, {0.5, 0.5, 0.2, 0.2});
    EXPECT_EQ(keyframeTimes(changed), (std::vector<double>{1000, 3000}));
    EXPECT_EQ(changed.keyframes()[0].box, (MaskBox{0.1, 0.1, 0.2, 0.2}));
    EXPECT_EQ(changed.box(), (MaskBox{0.5, 0.5, 0.2, 0.2}));
    // Removing the last keyframe leaves no list behind.
    const Cue single = cueFrom(R"({"id":"v","type":"video","startMs":0,"endMs":5000,
        "keyframes":[{"id":"k","timeMs":2000,"box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2}}]})");
    // 2100 is 100 ms from the only keyframe, so the toggle removes it.
    EXPECT_FALSE(toggledKeyframe(single, 2100, {}).json().contains("keyframes"));
}

TEST(BoxToolbarEdits, Placement)
{
    struct Case
    {
        MaskBox box;
        bool below;
        double edgeY; // on a 1000 x 500 picture
        double centreX;
    };
    // edgeY sits 8 pixels outside the box, below at 0.4 × 500 + 8 = 208 or above at 0.12 × 500 − 8
    // = 52, and centreX is the box centre in pixels, (0.3 + 0.1) × 1000 = 400, held between 50 and
    // 950.
    const Case cases[] = {
        {{0.3, 0.1, 0.2, 0.3}, true, 208, 400},  // top above 0.12: beneath the box
        {{0.3, 0.12, 0.2, 0.3}, false, 52, 400}, // at 0.12: over it
        {{0.0, 0.5, 0.04, 0.1}, false, 242, 50}, // left edge: centre held at 5 %
        {{0.9, 0.5, 0.1, 0.1}, false, 242, 950}, // right edge: held at 95 %
    };
    for (const auto &c : cases) {
        const ToolbarPlacement placement = boxToolbarPlacement(c.box, 1000, 500);
        EXPECT_EQ(placement.below, c.below) << c.box.y;
        EXPECT_NEAR(placement.edgeY, c.edgeY, 1e-9) << c.box.y;
        EXPECT_NEAR(placement.centreX, c.centreX, 1e-9) << c.box.x;
    }
}

} // namespace
