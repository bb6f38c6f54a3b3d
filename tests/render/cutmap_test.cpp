#include "ui/render/engine/cutmap.h"

#include "ui/model/document.h"

#include <gtest/gtest.h>

using namespace veilcast;

namespace {

TEST(CutMap, OutputTimeLeavesTheStretchesOut)
{
    // Skips 2-3 s and 10-10.5 s: playback leaves each 50 ms after its end.
    auto project = model::parseProject(R"({"metadata":{},"cues":[
        {"id":"b","type":"skip","action":"skip","startMs":10000,"endMs":10500},
        {"id":"a","type":"skip","action":"skip","startMs":2000,"endMs":3000},
        {"id":"c","type":"skip","action":"skip","startMs":40000,"endMs":41000,"enabled":false}]})");
    ASSERT_TRUE(project);
    const render::CutMap cuts(media::SkipStretches(model::CensorPlan::build(*project)));
    struct Case
    {
        double source;
        bool cut;
        double output;
    };
    const Case cases[] = {
        {0, false, 0},        {1.999, false, 1.999}, {2.0, true, 2.0},    {2.5, true, 2.0},
        {3.049, true, 2.0},   {3.05, false, 2.0},    {4.0, false, 2.95},  {10.2, true, 8.95},
        {10.55, false, 8.95}, {11, false, 9.4},      {40.5, false, 38.9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cuts.cuts(c.source), c.cut) << c.source;
        EXPECT_NEAR(cuts.outputTime(c.source), c.output, 1e-9) << c.source;
    }
}

TEST(CutMap, WithoutSkipsTimeIsKept)
{
    const render::CutMap cuts;
    EXPECT_FALSE(cuts.cuts(5));
    EXPECT_EQ(cuts.outputTime(5), 5);
}

} // namespace
