/*
 * Checks the warning sentences shown around a render. notesBeforeRender takes a plan and
 * SourceFacts, whose six fields the cases use as length in seconds, has-picture, has-sound, and
 * counts of further sound tracks, subtitle streams and other streams. It returns zero or more
 * sentences. endedEarlyNote and damagedPacketsNote each format one sentence after the render.
 */
#include "ui/render/core/rendernotes.h"

#include "ui/model/document.h"

#include <gtest/gtest.h>

using namespace veilcast;
using render::SourceFacts;

namespace {

model::CensorPlan planOf(const char *json)
{
    auto project = model::parseProject(json);
    EXPECT_TRUE(project) << project.error();
    return model::CensorPlan::build(*project);
}

// Cues a and b run from 1 to 2 s and c blacks out at 30 s. Mute d starts just after 20 s, mute e
// exactly at 20 s, and mute f at 50 s is disabled.
const char *kDocument = R"({"metadata":{},"cues":[
    {"id":"a","type":"audio","action":"bleep","startMs":1000,"endMs":2000},
    {"id":"b","type":"video","action":"blur","startMs":1000,"endMs":2000},
    {"id":"c","type":"video","action":"blackout","startMs":30000,"endMs":31000},
    {"id":"d","type":"audio","action":"mute","startMs":20001,"endMs":40000},
    {"id":"e","type":"audio","action":"mute","startMs":20000,"endMs":40000},
    {"id":"f","type":"audio","action":"mute","startMs":50000,"endMs":60000,"enabled":false}]})";

TEST(RenderNotes, SayWhatDoesNotReachTheOutput)
{
    const model::CensorPlan plan = planOf(kDocument);
    struct Case
    {
        SourceFacts facts;
        std::vector<std::string> notes;
    };
    // Traced for a 20 s film: c (30 s) and d (20.001 s) start past the end, e at 20 s still counts
    // and f is ignored, which gives 2. At 25 s only c is past the end. Audio cues a, d and e make
    // 3, and video cues b and c make 2.
    const Case cases[] = {
        // A cue starting exactly at the end still touches the film; disabled cues do not count.
        {{20, true, true, 0, 0, 0}, {"2 cues start after the film's end (20.000 s) and have no effect."}},
        {{35, true, true, 0, 0, 0}, {}},
        {{0, true, true, 0, 0, 0}, {}}, // length unknown: nothing can be said
        {{35, true, false, 0, 0, 0}, {"The film has no sound: 3 audio cues have nothing to act on."}},
        {{35, false, true, 0, 0, 0},
         {"The film has no picture, so the output holds its sound only; 2 video cues have nothing to act "
          "on."}},
        {{35, true, true, 1, 0, 0},
         {"Left out of the output: 1 further sound track (only the main picture and sound are rendered)."}},
        {{35, true, true, 2, 3, 1},
         {"Left out of the output: 2 further sound tracks, 3 subtitle streams and 1 other stream (only the "
          "main "
          "picture and sound are rendered)."}},
        {{25, true, true, 0, 1, 0},
         {"1 cue starts after the film's end (25.000 s) and has no effect.",
          "Left out of the output: 1 subtitle stream (only the main picture and sound are rendered)."}},
    };
    // The streamed duration identifies which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(render::notesBeforeRender(plan, c.facts), c.notes) << c.facts.durationSeconds;
}

TEST(RenderNotes, NoPictureWithoutVideoCues)
{
    // With no cues, the no-picture note loses its clause about video cues, and a silent film gets
    // no note at all.
    const model::CensorPlan plan = planOf(R"({"metadata":{},"cues":[]})");
    EXPECT_EQ(render::notesBeforeRender(plan, {10, false, true, 0, 0, 0}),
              std::vector<std::string>{"The film has no picture, so the output holds its sound only."});
    EXPECT_EQ(render::notesBeforeRender(plan, {10, true, false, 0, 0, 0}), std::vector<std::string>{});
}

TEST(RenderNotes, AfterTheRender)
{
    // Times print with three decimals, so 12.3456 becomes 12.346 and 20 becomes 20.000.
    EXPECT_EQ(render::endedEarlyNote(12.3456, 20),
              "The film ends at 12.346 s, before its stated length of 20.000 s; the output stops there.");
    // The count chooses the wording: "packet … it held" for one, "packets … they held" for more.
    EXPECT_EQ(render::damagedPacketsNote(1),
              "1 damaged packet of the film could not be decoded; what it held is missing from the output.");
    EXPECT_EQ(
        render::damagedPacketsNote(3),
        "3 damaged packets of the film could not be decoded; what they held is missing from the output.");
}

} // namespace
