/*
 * Tests CensorPlan, which compiles a list of document cues into PlannedCue records with a resolved
 * kind, action, strength and box. It also produces warnings, merged skip ranges with landing
 * points, audio filter segments and an index for active-cue queries. Each test builds a plan from
 * cues parsed from JSON and checks its queries against fixed expectations or against the document
 * model's own answers, Cue::isActiveAt and getBoxAtTime. describe prints every field a consumer
 * reads, so a plan built from a previous plan can be compared whole with a fresh build. The last
 * tests check that extreme numbers are clamped to the limits constants.
 */
#include "ui/model/censorplan.h"
#include "ui/model/keyframes.h"
#include "ui/model/limits.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace veilcast::model;

namespace {

// Parses a JSON cue literal into a Cue.
Cue cue(const char *json)
{
    return Cue(Json::parse(json));
}

// Keeps ids in the order the plan returned them, so that order is part of every comparison.
std::vector<std::string> ids(const std::vector<const PlannedCue *> &cues)
{
    std::vector<std::string> out;
    for (const PlannedCue *c : cues)
        out.push_back(c->id);
    return out;
}

// Without params, blur gets strength 24 and duck gets 0.2; a given pixelBlockSize or duckRatio
// replaces the default, even when it is 0. Times become microseconds, so 0.5 ms gives 500. A cue
// without a box gets kDefaultBox with hasBox false. A disabled cue is planned but does not apply,
// and a skip cue is a skip whatever its action says.
TEST(CensorPlan, ResolvesKindsActionsAndDefaultsOnce)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"b","type":"video","action":"blur","startMs":0,"endMs":10})"),
        cue(R"({"id":"p","type":"video","action":"pixelate","startMs":0,"endMs":10,"params":{"pixelBlockSize":8}})"),
        cue(R"({"id":"d","type":"audio","action":"duck","startMs":0,"endMs":10})"),
        cue(R"({"id":"z","type":"audio","action":"duck","startMs":0,"endMs":10,"params":{"duckRatio":0}})"),
        cue(R"({"id":"m","type":"audio","action":"mute","startMs":0.5,"endMs":10,"enabled":false})"),
        cue(R"({"id":"s","type":"skip","action":"anything","startMs":0,"endMs":10})"),
    });
    const auto &c = plan.cues();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].action, CueAction::Blur);
    EXPECT_EQ(c[0].strength, 24);
    EXPECT_EQ(c[0].box, kDefaultBox);
    EXPECT_FALSE(c[0].hasBox);
    EXPECT_EQ(c[1].strength, 8);
    EXPECT_EQ(c[2].strength, 0.2);
    EXPECT_EQ(c[3].strength, 0); // 0 counts as present
    EXPECT_EQ(c[4].start, 500);  // fractions of a millisecond survive
    EXPECT_FALSE(c[4].applies());
    EXPECT_EQ(c[5].kind, CueKind::Skip); // skips go by their type
    EXPECT_TRUE(c[5].applies());
    EXPECT_TRUE(plan.warnings().empty());
}

// Each unknown action or type yields one warning indexed by cue position, including an action that
// belongs to another kind. Such cues never appear in active queries or audio segments.
TEST(CensorPlan, KeepsUnknownCuesWithAWarningAndNeverAppliesThem)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"x","type":"audio","action":"reverse","startMs":0,"endMs":10})"),
        cue(R"({"id":"y","type":"subtitle","action":"blur","startMs":0,"endMs":10})"),
        cue(R"({"id":"w","type":"video","action":"mute","startMs":0,"endMs":10})"),
    });
    ASSERT_EQ(plan.cues().size(), 3u);
    ASSERT_EQ(plan.warnings().size(), 3u);
    EXPECT_EQ(plan.warnings()[0].cueIndex, 0u);
    EXPECT_EQ(plan.warnings()[0].text, "Unknown audio action \"reverse\": kept in the document, not applied");
    EXPECT_EQ(plan.warnings()[1].text, "Unknown cue type \"subtitle\": kept in the document, not applied");
    EXPECT_TRUE(plan.activeAt(CueKind::Audio, 5000).empty());
    EXPECT_TRUE(plan.activeAt(CueKind::Video, 5000).empty());
    EXPECT_EQ(plan.audioSegmentAt(5000).filter, AudioFilter::None);
}

// PlanOptions lists the categories to suspend. A suspended cue stays in cues() but is left out of
// activeAt, while cues in other categories still apply.
TEST(CensorPlan, FamilyFilterSuspendsCategories)
{
    const std::vector<Cue> cues{
        cue(R"({"id":"a","type":"audio","action":"mute","startMs":0,"endMs":10,"category":"profanity"})"),
        cue(R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":10,"category":"nudity"})"),
    };
    const CensorPlan plan = CensorPlan::build(cues, PlanOptions{{"profanity"}});
    EXPECT_TRUE(plan.cues()[0].suspended);
    EXPECT_TRUE(plan.activeAt(CueKind::Audio, 5000).empty());
    EXPECT_EQ(ids(plan.activeAt(CueKind::Video, 5000)), std::vector<std::string>{"v"});
}

// Audio cues include their end, so 2000 is active and 2000.001 is not, while a skip ends just
// before its end time. skipAt on the microsecond time agrees with activeAtMs for skips.
TEST(CensorPlan, ActiveEndsFollowEachKind)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"a","type":"audio","action":"mute","startMs":1000,"endMs":2000})"),
        cue(R"({"id":"s","type":"skip","action":"skip","startMs":1000,"endMs":2000})"),
    });
    struct Case
    {
        double ms;
        bool audio;
        bool skip;
    } cases[] = {{999.999, false, false},
                 {1000, true, true},
                 {1999.999, true, true},
                 {2000, true, false},
                 {2000.001, false, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(!plan.activeAtMs(CueKind::Audio, c.ms).empty(), c.audio) << c.ms;
        EXPECT_EQ(!plan.activeAtMs(CueKind::Skip, c.ms).empty(), c.skip) << c.ms;
        EXPECT_EQ(plan.skipAt(mediaUsFromMs(c.ms)) != nullptr, c.skip) << c.ms;
    }
}

// The index must find exactly what a walk over the list finds, in list order.
TEST(CensorPlan, IntervalQueriesMatchALinearWalk)
{
    // The fixed seed makes the 600 random cues reproducible. Every seventh cue is disabled, so the
    // index must also leave those out.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> start(0, 100'000), length(0, 20'000);
    std::vector<Cue> cues;
    for (int i = 0; i < 600; ++i) {
        const int s = start(random);
        Cue c = Cue::make("c" + std::to_string(i), "video", "blur", s, s + length(random), "custom", "low");
        if (i % 7 == 0)
            c.setEnabled(false);
        cues.push_back(c);
    }
    const CensorPlan plan = CensorPlan::build(cues);
    // Sweeps from before zero to past the latest possible end (100000 + 20000) in 97 ms steps, so
    // starts and ends are hit at many offsets.
    for (int t = -10; t < 125'000; t += 97) {
        std::vector<std::string> expected;
        for (const Cue &c : cues) {
            if (c.enabled() && c.isActiveAt(t))
                expected.push_back(c.id());
        }
        ASSERT_EQ(ids(plan.activeAtMs(CueKind::Video, t)), expected) << t;
    }
}

// Where audio cues overlap, bleep wins over mute and mute wins over duck. Among ducks the one
// earliest in the list wins: d1 at 0.5 until its end at 5000, then d2 at 0.1. Ends are inclusive
// here too, so 2600 is still bleep and 6000 is still duck.
TEST(CensorPlan, AudioSegmentsChooseBleepThenMuteThenFirstDuck)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"d1","type":"audio","action":"duck","startMs":0,"endMs":5000,"params":{"duckRatio":0.5}})"),
        cue(R"({"id":"d2","type":"audio","action":"duck","startMs":1000,"endMs":6000,"params":{"duckRatio":0.1}})"),
        cue(R"({"id":"m","type":"audio","action":"mute","startMs":2000,"endMs":3000})"),
        cue(R"({"id":"b","type":"audio","action":"bleep","startMs":2500,"endMs":2600})"),
    });
    struct Case
    {
        double ms;
        AudioFilter filter;
        float ratio;
    } cases[] = {{-1, AudioFilter::None, 1},          {0, AudioFilter::Duck, 0.5f},
                 {1500, AudioFilter::Duck, 0.5f},     {2000, AudioFilter::Mute, 1},
                 {2500, AudioFilter::Bleep, 1},       {2600, AudioFilter::Bleep, 1},
                 {2600.001, AudioFilter::Mute, 1},    {3000, AudioFilter::Mute, 1},
                 {3000.001, AudioFilter::Duck, 0.5f}, {5000.001, AudioFilter::Duck, 0.1f},
                 {6000, AudioFilter::Duck, 0.1f},     {6000.001, AudioFilter::None, 1}};
    for (const Case &c : cases) {
        const AudioSegment &segment = plan.audioSegmentAt(mediaUsFromMs(c.ms));
        EXPECT_EQ(segment.filter, c.filter) << c.ms;
        EXPECT_FLOAT_EQ(segment.duckRatio, c.ratio) << c.ms;
    }
    // Neighbouring segments always differ: the audio path only reacts at real changes.
    for (std::size_t i = 1; i < plan.audioSegments().size(); ++i)
        EXPECT_TRUE(plan.audioSegments()[i].filter != plan.audioSegments()[i - 1].filter
                    || plan.audioSegments()[i].duckRatio != plan.audioSegments()[i - 1].duckRatio);
}

// A range lands 50 ms after its end. a would land at 10050, which lies inside b (10040–12000), so
// it is carried on to b's landing at 12050. c and d overlap and merge into 20000–22000. e lands at
// 31050, before f starts at 31051, so f remains a separate jump. g has zero length and yields no
// range, which leaves five ranges.
TEST(CensorPlan, SkipRangesMergeAndLandPastChains)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"a","type":"skip","action":"skip","startMs":5000,"endMs":10000})"),
        cue(R"({"id":"b","type":"skip","action":"skip","startMs":10040,"endMs":12000})"),
        cue(R"({"id":"c","type":"skip","action":"skip","startMs":20000,"endMs":21000})"),
        cue(R"({"id":"d","type":"skip","action":"skip","startMs":20500,"endMs":22000})"),
        cue(R"({"id":"e","type":"skip","action":"skip","startMs":30000,"endMs":31000})"),
        cue(R"({"id":"f","type":"skip","action":"skip","startMs":31051,"endMs":32000})"),
        cue(R"({"id":"g","type":"skip","action":"skip","startMs":40000,"endMs":40000})"),
    });
    const auto &ranges = plan.skipRanges();
    ASSERT_EQ(ranges.size(), 5u);
    EXPECT_EQ(ranges[0].landing, 12'050'000); // landed inside b: carried past it
    EXPECT_EQ(ranges[1].landing, 12'050'000);
    EXPECT_EQ(ranges[2].start, 20'000'000); // c and d overlap: one stretch
    EXPECT_EQ(ranges[2].end, 22'000'000);
    EXPECT_EQ(ranges[2].landing, 22'050'000);
    EXPECT_EQ(ranges[3].landing, 31'050'000); // f starts 1 ms after the landing: its own jump
    EXPECT_EQ(ranges[4].landing, 32'050'000);
}

// approachingSkip(now, window) returns the first skip in list order whose start lies in (now, now
// + window]. At 0 both late and near qualify, and late comes first in the list. At 3000 ms late
// has reached now, so far, at 3001 ms, is chosen. From 3001 ms on, nothing remains.
TEST(CensorPlan, ApproachingSkipIsFirstInListOrderWithinTheWindow)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"late","type":"skip","action":"skip","startMs":3000,"endMs":4000})"),
        cue(R"({"id":"near","type":"skip","action":"skip","startMs":1000,"endMs":2000})"),
        cue(R"({"id":"far","type":"skip","action":"skip","startMs":3001,"endMs":4000})"),
    });
    ASSERT_NE(plan.approachingSkip(0, 3'000'000), nullptr);
    EXPECT_EQ(plan.approachingSkip(0, 3'000'000)->id, "late");
    EXPECT_EQ(plan.approachingSkip(1, 3'000'000)->id, "late");
    EXPECT_EQ(plan.approachingSkip(1'000'000, 3'000'000)->id, "late"); // "near" has started
    EXPECT_EQ(plan.approachingSkip(3'000'000, 3'000'000)->id, "far");
    EXPECT_EQ(plan.approachingSkip(3'001'000, 3'000'000), nullptr);
}

// The compiled keyframes give the same regions as the document's interpolation, also for
// unordered lists and keyframes sharing a time.
TEST(CensorPlan, BoxesMatchTheDocumentInterpolation)
{
    // The keyframes are out of order, and two pairs share a time (2000 and 3000). The sample times
    // include those shared instants and the moments just around them, where a tie between
    // keyframes would show.
    const Cue video = cue(R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":5000,
        "box":{"x":0.9,"y":0.9,"w":0.1,"h":0.1},
        "keyframes":[{"id":"k3","timeMs":3000,"box":{"x":0.5,"y":0.1,"w":0.2,"h":0.2}},
                     {"id":"k1","timeMs":1000,"box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2}},
                     {"id":"k2","timeMs":2000,"box":{"x":0.3,"y":0.2,"w":0.2,"h":0.2}},
                     {"id":"k2b","timeMs":2000,"box":{"x":0.7,"y":0.2,"w":0.2,"h":0.2}},
                     {"id":"k4","timeMs":3000,"box":{"x":0.6,"y":0.6,"w":0.3,"h":0.3}}]})");
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{video});
    const PlannedCue &planned = plan.cues().front();
    for (double ms : {0.0, 500.0, 1000.0, 1500.0, 1999.0, 2000.0, 2000.5, 2500.0, 2999.0, 3000.0, 4000.0}) {
        const MaskBox expected = getBoxAtTime(video, ms);
        const MaskBox got = planned.boxAtMs(ms);
        EXPECT_NEAR(got.x, expected.x, 1e-9) << ms;
        EXPECT_NEAR(got.y, expected.y, 1e-9) << ms;
        EXPECT_NEAR(got.w, expected.w, 1e-9) << ms;
    }
}

// Every field a consumer reads, as text, so two plans compare as a whole.
std::string describe(const CensorPlan &plan)
{
    // Precision 17 prints doubles in full, so any difference in bits shows in the text.
    std::ostringstream out;
    out.precision(17);
    for (const PlannedCue &c : plan.cues()) {
        out << c.index << ' ' << c.id << ' ' << int(c.kind) << ' ' << int(c.action) << ' ' << c.typeName
            << ' ' << c.actionName << ' ' << c.start << ' ' << c.end << ' ' << c.startMs << ' ' << c.endMs
            << ' ' << c.enabled << c.suspended << ' ' << c.category << ' ' << c.label.value_or("-") << ' '
            << c.reason.value_or("-") << ' ' << c.trackIndex << ' ' << c.hasBox << ' ' << c.box.x << ','
            << c.box.y << ',' << c.box.w << ',' << c.box.h << ' ' << c.params.blurRadius.value_or(-1) << ' '
            << c.params.pixelBlockSize.value_or(-1) << ' ' << c.params.duckRatio.value_or(-1) << ' '
            << c.strength;
        for (const PlannedKeyframe &k : c.keyframes)
            out << " k" << k.time << ':' << k.box.x << ',' << k.box.y << ',' << k.box.w << ',' << k.box.h;
        out << '\n';
    }
    for (const PlanWarning &w : plan.warnings())
        out << "warning " << w.cueIndex << ' ' << w.text << '\n';
    for (const SkipRange &r : plan.skipRanges())
        out << "skip " << r.start << ' ' << r.end << ' ' << r.landing << ' ' << r.cueIndex << '\n';
    for (const AudioSegment &a : plan.audioSegments())
        out << "audio " << a.start << ' ' << int(a.filter) << ' ' << a.duckRatio << '\n';
    // Sampling the active video ids at fixed times checks the interval index as well.
    for (MediaUs t : {0, 1'500'000, 3'000'000, 6'000'000})
        out << "video at " << t << ':' << testing::PrintToString(ids(plan.activeAt(CueKind::Video, t)))
            << '\n';
    return out.str();
}

// A plan built from the one before a change reuses the cues that did not change; it must equal
// a plan built afresh, whatever moved, shifted or changed the options.
TEST(CensorPlan, BuildingFromThePreviousPlanEqualsBuildingAfresh)
{
    // Covers every kind: a categorised mute, a keyframed blur with a label and params, a skip, a
    // duck, and an unknown action that produces a warning.
    const std::vector<Cue> base{
        cue(R"({"id":"a","type":"audio","action":"mute","startMs":0,"endMs":2000,"category":"profanity"})"),
        cue(R"({"id":"v","type":"video","action":"blur","startMs":1000,"endMs":5000,"category":"nudity",
            "label":"Shower","box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2},"params":{"blurRadius":12},
            "keyframes":[{"id":"k2","timeMs":3000,"box":{"x":0.5,"y":0.1,"w":0.2,"h":0.2}},
                         {"id":"k1","timeMs":1000,"box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2}}]})"),
        cue(R"({"id":"s","type":"skip","action":"skip","startMs":2500,"endMs":4000,"category":"violence"})"),
        cue(R"({"id":"d","type":"audio","action":"duck","startMs":1500,"endMs":3500,"params":{"duckRatio":0.3}})"),
        cue(R"({"id":"x","type":"audio","action":"reverse","startMs":0,"endMs":10})"),
    };
    // Copies base and applies one change, leaving base intact for the previous plan.
    auto with = [&](auto change) {
        std::vector<Cue> cues = base;
        change(cues);
        return cues;
    };
    struct Case
    {
        const char *name;
        std::vector<Cue> next;
        PlanOptions before, after;
        bool changes;
    };
    // changes records whether the fresh plan should differ from the previous one. Only the case
    // that replaces a cue with an equal copy parsed from its own JSON should leave the plan
    // unchanged.
    const Case cases[] = {
        {"times moved", with([](auto &c) { c[1].setStartMs(1200).setEndMs(5200); }), {}, {}, true},
        {"inserted first",
         with([](auto &c) {
             c.insert(c.begin(),
                      cue(R"({"id":"n","type":"skip","action":"skip","startMs":100,"endMs":300})"));
         }),
         {},
         {},
         true},
        {"removed", with([](auto &c) { c.erase(c.begin() + 1); }), {}, {}, true},
        {"recategorised into the filter",
         with([](auto &c) { c[1].setCategory("violence"); }),
         {{"violence"}},
         {{"violence"}},
         true},
        {"filter changed", base, {}, {{"profanity"}}, true},
        {"audio bypassed", base, {}, {{}, true}, true},
        {"equal copy of a cue", with([](auto &c) { c[1] = Cue(Json(c[1].json())); }), {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CensorPlan previous = CensorPlan::build(base, c.before);
        const CensorPlan fresh = CensorPlan::build(c.next, c.after);
        // The third argument passes the previous plan for reuse; the result must be identical to a
        // fresh build.
        EXPECT_EQ(describe(CensorPlan::build(c.next, c.after, &previous)), describe(fresh));
        EXPECT_EQ(describe(fresh) != describe(previous), c.changes);
    }
}

} // namespace

namespace {

// Every value is far out of range. Times clamp to ±kMaxMediaMs and a huge trackIndex falls back to
// 0. Box coordinates clamp to ±10, with w capped at 10. Blur and pixel sizes clamp to their
// limits, duck ratios to between 0 and 1, and a negative blur radius to 0.
TEST(CensorPlan, BringsEveryNumberInsideWhatThePictureAndFormatsCarry)
{
    const CensorPlan plan = CensorPlan::build(std::vector<Cue>{
        cue(R"({"id":"b","type":"video","action":"blur","startMs":-1e308,"endMs":1e308,"trackIndex":1e300,
                "box":{"x":1e308,"y":-1e308,"w":1e5,"h":0.5},"params":{"blurRadius":1e308},
                "keyframes":[{"timeMs":1e308,"box":{"x":-1e300,"y":0,"w":1,"h":1}}]})"),
        cue(R"({"id":"p","type":"video","action":"pixelate","startMs":0,"endMs":10,"params":{"pixelBlockSize":1e-300}})"),
        cue(R"({"id":"q","type":"video","action":"pixelate","startMs":0,"endMs":10,"params":{"pixelBlockSize":1e9}})"),
        cue(R"({"id":"d","type":"audio","action":"duck","startMs":0,"endMs":10,"params":{"duckRatio":1e308}})"),
        cue(R"({"id":"n","type":"audio","action":"duck","startMs":0,"endMs":10,"params":{"duckRatio":-3}})"),
        cue(R"({"id":"r","type":"video","action":"blur","startMs":0,"endMs":10,"params":{"blurRadius":-5}})"),
    });
    const auto &c = plan.cues();
    EXPECT_EQ(c[0].startMs, -limits::kMaxMediaMs);
    EXPECT_EQ(c[0].endMs, limits::kMaxMediaMs);
    EXPECT_EQ(c[0].end, mediaUsFromMs(limits::kMaxMediaMs));
    EXPECT_EQ(c[0].trackIndex, 0); // beyond any lane: the first
    EXPECT_EQ(c[0].box, (MaskBox{10, -10, 10, 0.5}));
    EXPECT_EQ(c[0].strength, limits::kMaxBlurRadius);
    EXPECT_EQ(c[0].params.blurRadius, limits::kMaxBlurRadius);
    ASSERT_EQ(c[0].keyframes.size(), 1u);
    EXPECT_EQ(c[0].keyframes[0].time, mediaUsFromMs(limits::kMaxMediaMs));
    EXPECT_EQ(c[0].keyframes[0].box.x, -10);
    EXPECT_EQ(c[1].strength, limits::kMinPixelBlockSize);
    EXPECT_EQ(c[2].strength, limits::kMaxPixelBlockSize);
    EXPECT_EQ(c[3].strength, 1);
    EXPECT_EQ(c[4].strength, 0);
    EXPECT_EQ(c[5].strength, 0);
    // The middle segment belongs to d, the first listed duck, whose ratio is clamped to 1.
    ASSERT_EQ(plan.audioSegments().size(), 3u);
    EXPECT_EQ(plan.audioSegments()[1].duckRatio, 1.0f);
}

// Metadata numbers above the limits clamp to them. Non-positive or non-numeric values read as
// unknown: durationMs becomes 0, and fps, width and height come out empty.
TEST(CensorPlan, MetadataIsBoundedTooAndUnknownWhenNotPositive)
{
    auto metadataOf = [](const char *json) {
        return planMetadata(Project::fromJson(Json::parse(json)));
    };
    const PlannedMetadata huge = metadataOf(
        R"({"metadata":{"durationMs":1e308,"fps":1e308,"width":1e308,"height":1e308},"cues":[]})");
    EXPECT_EQ(huge.durationMs, limits::kMaxMediaMs);
    EXPECT_EQ(huge.fps, limits::kMaxFrameRate);
    EXPECT_EQ(huge.width, limits::kMaxFrameSize);
    EXPECT_EQ(huge.height, limits::kMaxFrameSize);
    const PlannedMetadata none
        = metadataOf(R"({"metadata":{"durationMs":-5,"fps":0,"width":-1920,"height":"1080"},"cues":[]})");
    EXPECT_EQ(none.durationMs, 0);
    EXPECT_FALSE(none.fps);
    EXPECT_FALSE(none.width);
    EXPECT_FALSE(none.height);
}

} // namespace
