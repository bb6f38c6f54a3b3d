/*
 * Checks the level meter's logic, which works in whole percents. levelSamplingActive decides when
 * levels are sampled. measuredLevels and syntheticLevels turn fractions or a refresh count into
 * percent pairs. levelMeterView maps the inputs and sampled levels to a caption, two bars and a
 * tooltip.
 */
#include "ui/playback/overlays/levelmeter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veilcast::playback;

namespace {

// Playing at the given volume, with the other inputs left at their defaults.
LevelMeterInputs playing(double volume = 1)
{
    LevelMeterInputs inputs;
    inputs.isPlaying = true;
    inputs.volume = volume;
    return inputs;
}

TEST(LevelMeter, SamplesOnlyWhileTheSoundIsHeard)
{
    struct Case
    {
        bool isPlaying;
        bool isMuted;
        double volume;
        bool samples;
    };
    // Sampling needs playback, no user mute and a volume above 0; a volume of 0.05 is still heard.
    const Case cases[] = {{true, false, 1, true},
                          {true, false, 0.05, true},
                          {false, false, 1, false},
                          {true, true, 1, false},
                          {true, false, 0, false}};
    for (const auto &c : cases) {
        LevelMeterInputs inputs;
        inputs.isPlaying = c.isPlaying;
        inputs.isMuted = c.isMuted;
        inputs.volume = c.volume;
        EXPECT_EQ(levelSamplingActive(inputs), c.samples) << c.isPlaying << c.isMuted << c.volume;
    }
    LevelMeterInputs censored = playing();
    censored.isCensored = true;
    EXPECT_TRUE(levelSamplingActive(censored)) << "a cue hides the levels but does not stop sampling";
}

TEST(LevelMeter, MeasuredLevelsRoundToWholePercent)
{
    // Half a percent rounds up: 0.005 gives 1 and 0.125 gives 13.
    EXPECT_EQ(measuredLevels({0.004, 0.005}), (MeterLevels{0, 1}));
    EXPECT_EQ(measuredLevels({0.854, 1}), (MeterLevels{85, 100}));
    EXPECT_EQ(measuredLevels({0.125, 0.735}), (MeterLevels{13, 74}));
}

TEST(LevelMeter, SyntheticLevelsFollowTheVolumeWithinFiveToAHundred)
{
    // n = 1 at full volume: 0.7 + 0.3 * (sin 0.3 + cos 0.7 + 2) / 4 and likewise with 0.4 and 0.6.
    const double left = 0.7 + 0.3 * (std::sin(0.3) + std::cos(0.7) + 2) / 4;
    const double right = 0.7 + 0.3 * (std::sin(0.4) + std::cos(0.6) + 2) / 4;
    // Each side is its fraction times 100, rounded to a whole percent.
    EXPECT_EQ(syntheticLevels(1, 1), (MeterLevels{static_cast<int>(std::lround(left * 100)),
                                                  static_cast<int>(std::lround(right * 100))}));
    // Across 199 refreshes a volume of 0.05 never drops below 5, full volume stays within 70 to
    // 100, and on the left the quieter volume stays below the louder.
    for (long long n = 1; n < 200; ++n) {
        const MeterLevels quiet = syntheticLevels(0.05, n);
        const MeterLevels loud = syntheticLevels(1, n);
        EXPECT_GE(quiet.left, 5);
        EXPECT_GE(quiet.right, 5);
        EXPECT_LE(loud.left, 100);
        EXPECT_GE(loud.left, 70);
        EXPECT_LT(quiet.left, loud.left);
    }
    EXPECT_NE(syntheticLevels(1, 1), syntheticLevels(1, 5)) << "the levels move from refresh to refresh";
}

TEST(LevelMeter, ModeCaptionBarsAndTooltip)
{
    using C = MeterColour;
    const std::array<MeterBar, 2> red{MeterBar{100, C::Red, true}, MeterBar{100, C::Red, true}};
    const std::array<MeterBar, 2> amber{MeterBar{100, C::Amber, true}, MeterBar{100, C::Amber, true}};
    const std::array<MeterBar, 2> green{MeterBar{100, C::Green}, MeterBar{100, C::Green}};
    const std::array<MeterBar, 2> empty{MeterBar{0, C::Green}, MeterBar{0, C::Green}};
    struct Case
    {
        const char *what;
        LevelMeterInputs inputs; // playing, muted, censored, volume, filter
        MeterLevels sampled;
        const char *caption;
        std::array<MeterBar, 2> bars;
        const char *tooltip;
    };
    // Without a cue the bars show the sampled levels, green up to 85 and amber from 86. A
    // censoring cue fills both bars to 100 in its filter's colour and names the filter, and a
    // censored state whose filter is none shows as a mute. A user mute, a volume of 0 or a pause
    // gives empty bars whatever was sampled.
    const Case cases[] = {
        {"levels while playing",
         {true, false, false, 1, "none"},
         {40, 90},
         "VU",
         {MeterBar{40, C::Green}, MeterBar{90, C::Amber}},
         "Stereo Level: 40% / 90%"},
        {"85 is not hot yet",
         {true, false, false, 1, "none"},
         {85, 86},
         "VU",
         {MeterBar{85, C::Green}, MeterBar{86, C::Amber}},
         "Stereo Level: 85% / 86%"},
        {"bleep cue", {true, false, true, 1, "bleep"}, {40, 90}, "BLP", amber, "Audio Filter Active: BLEEP"},
        {"duck cue", {true, false, true, 1, "duck"}, {40, 90}, "DUK", green, "Audio Filter Active: DUCK"},
        {"mute cue", {true, false, true, 1, "mute"}, {40, 90}, "MUT", red, "Audio Filter Active: MUTE"},
        {"paused inside a mute cue",
         {false, false, true, 1, "none"},
         {},
         "MUT",
         red,
         "Audio Filter Active: MUTE"},
        {"user muted, no cue", {true, true, false, 1, "none"}, {40, 90}, "VU", empty, "Audio Muted"},
        {"user muted inside a bleep cue",
         {true, true, true, 0, "bleep"},
         {},
         "BLP",
         amber,
         "Audio Filter Active: BLEEP"},
        {"volume 0", {true, false, false, 0, "none"}, {40, 90}, "VU", empty, "Stereo Level: 0% / 0%"},
        {"paused", {false, false, false, 1, "none"}, {40, 90}, "VU", empty, "Stereo Level: 0% / 0%"},
    };
    for (const auto &c : cases) {
        const LevelMeterView view = levelMeterView(c.inputs, c.sampled);
        EXPECT_EQ(view.caption, c.caption) << c.what;
        EXPECT_EQ(view.bars, c.bars) << c.what;
        EXPECT_EQ(view.tooltip, c.tooltip) << c.what;
    }
}

} // namespace
