/*
 * Checks the inspector's cue edits, each returning a changed copy of a Cue. They cover reading
 * typed text as a whole number and storing typed start and end times within their limits. They
 * also cover changing the action, strengths, enable flag and texts, snapping slider values, and
 * the labels, choice lists and readouts the inspector shows.
 */
#include "ui/playback/overlays/cueedits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace veilcast::playback;
using veilcast::model::Cue;
using veilcast::model::Json;

namespace {

Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

// The note proves that untouched members survive an edit, and id comes first to prove that member
// order is kept.
const char *kBlurCue = R"({"id":"c1","type":"video","action":"blur","startMs":2000,"endMs":4000,
    "category":"nudity","severity":"high","note":"kept","params":{"blurRadius":30,"duckRatio":0.5}})";

TEST(CueEdits, TypedIntegers)
{
    struct Case
    {
        const char *text;
        double value;
    };
    // Surrounding spaces, a sign and an exponent are accepted and a fraction is dropped; trailing
    // letters, empty or sign-only text, a leading dot, hex, inf and nan give 0, an underflow gives
    // 0, and anything too large clamps to ±kLatestTypedMs.
    const Case cases[] = {
        {"2500", 2500},
        {" 12 ", 12},
        {"12.7", 12},
        {"-5", -5},
        {"+7", 7},
        {"abc", 0},
        {"12abc", 0},
        {"", 0},
        {"-", 0},
        {".5", 0},
        {"1e3", 1000},
        {"inf", 0},
        {"nan", 0},
        {"-inf", 0},
        {"0x10", 0},
        {"1e-400", 0},
        {"1e400", kLatestTypedMs},
        {"0.00001e400", kLatestTypedMs},
        {"-1e400", -kLatestTypedMs},
        {"123456789012345678901", kLatestTypedMs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typedInteger(c.text), c.value) << '"' << c.text << '"';
    // Hundreds of digits overflow a double; they still store a finite time.
    EXPECT_EQ(typedInteger(std::string(400, '9')), kLatestTypedMs);
    // A value too small for a double reads as 0.
    EXPECT_EQ(typedInteger("0." + std::string(400, '0') + "1"), 0);
}

TEST(CueEdits, TypedTimesAreClampedAndStoredWhole)
{
    struct Case
    {
        const char *field; // "start" or "end"
        const char *text;
        double startMs;
        double endMs;
    };
    // Starts are clamped at 0 but not capped by the end; an end is raised to at least start + 50,
    // so 2049 becomes 2050, and unreadable text, read as 0, lands there too.
    const Case cases[] = {
        {"start", "abc", 0, 4000},  // letters count as 0
        {"start", "-300", 0, 4000}, // never before the media
        {"start", "2500.9", 2500, 4000},
        {"start", "5000", 5000, 4000}, // not limited by the end: the cue waits for a later end
        {"end", "100", 2000, 2050},    // at least 50 ms after the start
        {"end", "2049", 2000, 2050},
        {"end", "2051", 2000, 2051},
        {"end", "oops", 2000, 2050},
        {"end", "1e400", 2000, kLatestTypedMs},
    };
    for (const auto &c : cases) {
        const Cue cue = cueFrom(kBlurCue);
        const Cue changed
            = std::string(c.field) == "start" ? withTypedStart(cue, c.text) : withTypedEnd(cue, c.text);
        EXPECT_EQ(changed.startMs(), c.startMs) << c.field << " " << c.text;
        EXPECT_EQ(changed.endMs(), c.endMs) << c.field << " " << c.text;
        // Times are written as JSON integers, so 2500.9 is stored as 2500 and not as a double.
        EXPECT_TRUE(changed.json()["startMs"].is_number_integer()) << c.text;
        EXPECT_TRUE(changed.json()["endMs"].is_number_integer()) << c.text;
        EXPECT_EQ(changed.json()["note"], "kept");
        EXPECT_EQ(changed.json().begin().key(), "id"); // members keep their order
    }
}

TEST(CueEdits, AnEndFollowsAFractionalStartByFiftyMilliseconds)
{
    const Cue cue = cueFrom(R"({"type":"audio","action":"mute","startMs":1000.5,"endMs":3000})");
    // Only typed text is made whole: the stored start of 1000.5 stays, and the 50 ms minimum
    // yields 1050.5.
    EXPECT_EQ(withTypedEnd(cue, "0").endMs(), 1050.5);
    // Adding the 50 ms to a start clamped at kLatestTypedMs still leaves a finite end.
    EXPECT_TRUE(std::isfinite(withTypedEnd(withTypedStart(cue, "1e400"), "0").endMs()));
}

TEST(CueEdits, ChoosingAnActionKeepsTheParams)
{
    const Cue changed = withAction(cueFrom(kBlurCue), "pixelate");
    EXPECT_EQ(changed.action(), "pixelate");
    EXPECT_EQ(changed.params().blurRadius, 30);
    // pixelBlockSize is still absent, so the mosaic shows its default 16 while the blur's 30 stays
    // stored.
    EXPECT_EQ(shownPixelBlock(changed), 16);
    EXPECT_EQ(changed.json()["params"], cueFrom(kBlurCue).json()["params"]);
}

TEST(CueEdits, StrengthsShowTheirDefaultsAndKeepTheOtherParams)
{
    const Cue bare = cueFrom(R"({"type":"video","action":"blur"})");
    EXPECT_EQ(shownBlurStrength(bare), 24);
    EXPECT_EQ(shownPixelBlock(bare), 16);
    // The inspector shows a stored 0 as it is; only a missing value falls back.
    EXPECT_EQ(shownBlurStrength(cueFrom(R"({"params":{"blurRadius":0}})")), 0);

    const Cue blurred = withBlurRadius(cueFrom(kBlurCue), 42);
    // An existing key is changed in place, so blurRadius stays first; a new one, like
    // pixelBlockSize below, is appended.
    EXPECT_EQ(blurred.json()["params"].dump(), R"({"blurRadius":42,"duckRatio":0.5})");
    const Cue mosaic = withPixelBlockSize(cueFrom(kBlurCue), 10);
    EXPECT_EQ(mosaic.json()["params"].dump(), R"({"blurRadius":30,"duckRatio":0.5,"pixelBlockSize":10})");
}

TEST(CueEdits, SlidersSnapToTheirSteps)
{
    struct Case
    {
        SliderRange range;
        double value;
        int snapped;
    };
    // 25 lands on 26, 0 and 99 clamp to the blur slider's ends 6 and 60, 7.2 goes to 8 and 41 to
    // 40, and NaN gives 6.
    const Case cases[] = {
        {kBlurStrengthSlider, 24, 24}, {kBlurStrengthSlider, 25, 26}, {kBlurStrengthSlider, 0, 6},
        {kBlurStrengthSlider, 99, 60}, {kPixelBlockSlider, 41, 40},   {kPixelBlockSlider, 7.2, 8},
        {kPixelBlockSlider, NAN, 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(snapToSlider(c.range, c.value), c.snapped) << c.value;
}

TEST(CueEdits, TheEnableToggleReadsTheFlagAsEveryViewDoes)
{
    Cue cue = cueFrom(R"({"id":"a","type":"skip"})"); // loaded without the flag
    EXPECT_EQ(enableToggleLabel(cue), "Disable");
    cue = withEnabledToggled(cue);
    // Toggling from a missing flag writes an explicit false, and the next toggle writes an
    // explicit true rather than removing the key.
    EXPECT_EQ(cue.json()["enabled"], false);
    EXPECT_EQ(enableToggleLabel(cue), "Enable");
    cue = withEnabledToggled(cue);
    EXPECT_EQ(cue.json()["enabled"], true);
    // Only false disables; any other value counts as enabled.
    EXPECT_EQ(enableToggleLabel(cueFrom(R"({"enabled":"false"})")), "Disable");
}

TEST(CueEdits, TextsAndChoices)
{
    // The title upper-cases the cue's type.
    EXPECT_EQ(inspectorTitle(cueFrom(kBlurCue)), "Edit VIDEO Cue");
    EXPECT_EQ(inspectorTitle(cueFrom(R"({"type":"skip"})")), "Edit SKIP Cue");
    EXPECT_EQ(withLabel(cueFrom(kBlurCue), "Swearing").label(), "Swearing");
    EXPECT_EQ(withReason(cueFrom(kBlurCue), "Line one\nline two").reason(), "Line one\nline two");
    EXPECT_EQ(withCategory(cueFrom(kBlurCue), "gore").category(), "gore");
    EXPECT_EQ(withSeverity(cueFrom(kBlurCue), "critical").severity(), "critical");

    struct Case
    {
        const char *type;
        std::vector<std::string> labels;
    };
    // A subtitle cue offers no actions; each other type lists its labels in this order.
    const Case cases[] = {
        {"skip", {"Instant Scene Skip (Jump)"}},
        {"video", {"Gaussian Blur", "Pixelate / Mosaic", "Solid Blackout Box"}},
        {"audio", {"1000 Hz Bleep Tone", "Complete Silence (Mute)", "Volume Ducking (-80%)"}},
        {"subtitle", {}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> labels;
        for (const Choice &choice : actionChoices(c.type))
            labels.emplace_back(choice.label);
        EXPECT_EQ(labels, c.labels) << c.type;
    }
    EXPECT_EQ(kCategoryChoices.front().value, "profanity");
    EXPECT_EQ(kCategoryChoices[4].label, "PII / License / Private");
}

TEST(CueEdits, ReadoutNumbers)
{
    struct Case
    {
        double fraction;
        const char *text;
    };
    // One decimal of a percent, so 0.0005, which is 0.05 %, shows as 0.1 %.
    const Case cases[] = {{0.3, "30.0%"}, {0.125, "12.5%"}, {0.0005, "0.1%"}, {1, "100.0%"}, {0, "0.0%"}};
    for (const auto &c : cases)
        EXPECT_EQ(boxPercent(c.fraction), c.text) << c.fraction;
    // Times round to the nearest whole millisecond, and 2000.5 goes up to 2001.
    EXPECT_EQ(shownTimeMs(2000.5), "2001");
    EXPECT_EQ(shownTimeMs(1999.4), "1999");
}

} // namespace
