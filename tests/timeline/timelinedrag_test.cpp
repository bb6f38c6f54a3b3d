#include "ui/timeline/core/timelinedrag.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::timeline;

namespace {

// A 60 s film laid out 6000 px wide: 10 ms a pixel, a 100 ms snap threshold.
constexpr double kD = 60000;
constexpr double kWidth = 6000;

TEST(TimelineDrag, TrimsAndMovesStayWithinTheirBounds)
{
    const struct
    {
        const char *name;
        DragHandle handle;
        double start, end, dx;
        double wantStart, wantEnd;
    } cases[] = {
        {"start trimmed up to the end stops 200 ms before it", DragHandle::Start, 1000, 3000, 900, 2800,
         3000},
        {"start trimmed before 0 stops at 0", DragHandle::Start, 1000, 3000, -500, 0, 3000},
        {"end trimmed left stops 200 ms after the start", DragHandle::End, 1000, 3000, -900, 1000, 1200},
        {"end trimmed past the film stops at its end", DragHandle::End, 58000, 59000, 500, 58000, 60000},
        {"a move keeps the length and stops at the end", DragHandle::Move, 50000, 55000, 900, 55000, 60000},
        {"a move stops at 0", DragHandle::Move, 2000, 4000, -900, 0, 2000},
        {"an item longer than the film moves to 0", DragHandle::Move, 0, 70000, 50, 0, 70000},
        {"a plain move", DragHandle::Move, 2000, 4000, 123, 3230, 5230},
    };
    for (const auto &c : cases) {
        TimelineDrag drag{"x", false, c.handle, 100, c.start, c.end};
        const DragOutcome out = dragTo(drag, 100 + c.dx, kWidth, kD, {});
        EXPECT_DOUBLE_EQ(out.startMs, c.wantStart) << c.name;
        EXPECT_DOUBLE_EQ(out.endMs, c.wantEnd) << c.name;
        EXPECT_FALSE(out.snapLineMs) << c.name;
    }
}

TEST(TimelineDrag, SnapsOnlyWhereTheBoundsStillHold)
{
    const std::vector<model::Cue> cues{model::Cue::make("other", "skip", "skip", 5000, 8000, "gore", "low"),
                                       model::Cue::make("x", "audio", "mute", 1000, 3000, "gore", "low")};
    TimelineDrag move{"x", false, DragHandle::Move, 0, 1000, 3000};
    auto points = dragSnapPoints(move, kWidth, kD, 20000, cues, {}, std::nullopt, std::nullopt);
    // Moved to start at 4950: its start snaps to the other cue's start.
    DragOutcome out = dragTo(move, 395, kWidth, kD, points);
    EXPECT_EQ(out.startMs, 5000);
    EXPECT_EQ(out.endMs, 7000);
    EXPECT_EQ(out.snapLineMs, 5000);

    // A start trimmed towards a snap point that would leave less than 200 ms does not take it.
    TimelineDrag trim{"x", false, DragHandle::Start, 0, 1000, 5050};
    auto trimPoints = dragSnapPoints(trim, kWidth, kD, 4900, cues, {}, std::nullopt, std::nullopt);
    out = dragTo(trim, 390, kWidth, kD, trimPoints); // proposed 4850 (bound), the cue edge at 5000 is past it
    EXPECT_EQ(out.startMs, 4850);
    EXPECT_EQ(out.endMs, 5050);
    EXPECT_FALSE(out.snapLineMs);

    // A start edge that began on the playhead does not stick to it near where it started.
    TimelineDrag fromPlayhead{"x", false, DragHandle::Start, 0, 2000, 3000};
    auto near = dragSnapPoints(fromPlayhead, kWidth, kD, 2000, {}, {}, std::nullopt, std::nullopt);
    out = dragTo(fromPlayhead, 6, kWidth, kD, near);
    EXPECT_EQ(out.startMs, 2060);
    EXPECT_FALSE(out.snapLineMs);
}

TEST(TimelineDrag, FourPixelsOrLessIsAClick)
{
    EXPECT_TRUE(isClick(10, 10, 13, 10));
    EXPECT_TRUE(isClick(10, 10, 12.4, 13.2)); // 4 px away
    EXPECT_FALSE(isClick(10, 10, 15, 10));
    EXPECT_FALSE(isClick(10, 10, 13, 14)); // 5 px away
}

} // namespace
