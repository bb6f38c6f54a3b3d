/*
 * Tests checkTrackRequest against a 640 by 360 picture and a 10000 ms film. A pixel box becomes
 * picture fractions clamped into the frame, or kBoxTooSmall when too little is left. A start past
 * the film is refused, and so is an end equal to the start. The end is clamped into 0 to the
 * length and may lie before the start.
 */
#include "ui/assist/core/assisttexts.h"
#include "ui/assist/core/trackrequest.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::assist;

TEST(TrackRequest, BoxesAreClampedIntoThePictureOrRefused)
{
    struct Case
    {
        PixelBox box;
        double atMs, toMs;
        const char *error; // null: accepted
        model::MaskBox expected;
    };
    // The second box spans -64 to 128 and -36 to 72, and clamps to 0 to 128 by 0 to 72, which is
    // 0.2 by 0.2. The third ends at 704, clipped to 640, leaving 64 pixels or 0.1. A start of
    // 10001 lies past the 10000 ms film.
    const Case cases[] = {
        {{64, 36, 128, 72}, 0, 1000, nullptr, {0.1, 0.1, 0.2, 0.2}},
        {{-64, -36, 192, 108}, 0, 1000, nullptr, {0, 0, 0.2, 0.2}},    // across the top-left corner
        {{576, 324, 128, 72}, 0, 1000, nullptr, {0.9, 0.9, 0.1, 0.1}}, // across the bottom-right corner
        {{100, 100, 7, 40}, 0, 1000, kBoxTooSmall, {}},                // too narrow
        {{636, 100, 40, 40}, 0, 1000, kBoxTooSmall, {}},               // 4 pixels left once clamped
        {{700, 400, 40, 40}, 0, 1000, kBoxTooSmall, {}},               // wholly outside
        {{64, 36, 128, 72}, 10001, 12000, kStartPastEnd, {}},
        {{64, 36, 128, 72}, 10000, 10000, kNothingToTrack, {}},
    };
    for (const Case &c : cases) {
        const auto request = checkTrackRequest(c.box, 640, 360, c.atMs, c.toMs, 10000);
        if (c.error) {
            ASSERT_FALSE(request) << c.error;
            EXPECT_EQ(request.error(), c.error);
            continue;
        }
        ASSERT_TRUE(request) << request.error();
        EXPECT_NEAR(request->box.x, c.expected.x, 1e-9);
        EXPECT_NEAR(request->box.y, c.expected.y, 1e-9);
        EXPECT_NEAR(request->box.w, c.expected.w, 1e-9);
        EXPECT_NEAR(request->box.h, c.expected.h, 1e-9);
    }
}

TEST(TrackRequest, TheEndIsClampedIntoTheFilmAndMayLieBefore)
{
    // An end of 99000 is clamped to the film's 10000.
    const auto forward = checkTrackRequest({0, 0, 64, 64}, 640, 360, 2000, 99000, 10000);
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->toMs, 10000);
    EXPECT_FALSE(forward->backward());
    // An end of -500 is clamped to 0, before the start, so the request runs backward.
    const auto backward = checkTrackRequest({0, 0, 64, 64}, 640, 360, 2000, -500, 10000);
    ASSERT_TRUE(backward);
    EXPECT_EQ(backward->toMs, 0);
    EXPECT_TRUE(backward->backward());
}
