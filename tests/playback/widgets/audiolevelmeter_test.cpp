// The level meter widget: when it samples, what it reads from its source, and how it shows a
// filter in force.
#include "ui/playback/widgets/audiolevelmeter.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast::playback;

namespace {

// Builds the meter's inputs in the order playing, muted, censored, volume, filter. Volume 1 and
// filter "none" are the defaults, so most calls name only the three flags.
LevelMeterInputs inputs(bool playing, bool muted, bool censored, double volume = 1,
                        const std::string &filter = "none")
{
    return {playing, muted, censored, volume, filter};
}

// Sampling needs the sound playing and not muted, and the timer runs only when the meter is also
// shown. Levels 0.42 and 0.9 read back as 42% and 90%.
TEST(AudioLevelMeter, SamplesTheSourceOnEveryRefreshOnlyWhileTheSoundIsHeard)
{
    AudioLevelMeter meter;
    int reads = 0;
    meter.setLevelSource([&reads] {
        ++reads;
        return AudioLevels{0.42, 0.9};
    });
    EXPECT_FALSE(meter.isSampling());
    meter.setInputs(inputs(true, false, false));
    EXPECT_TRUE(meter.isSampling());
    EXPECT_FALSE(meter.isTimerRunning()) << "a meter not shown reads nothing";
    meter.show();
    EXPECT_TRUE(meter.isTimerRunning());
    // qWaitFor pumps events for up to a second until there have been three reads, so only the
    // timer can have called the source.
    EXPECT_TRUE(QTest::qWaitFor([&reads] { return reads >= 3; }, 1000)) << "the timer samples by itself";
    EXPECT_EQ(meter.view().tooltip, "Stereo Level: 42% / 90%");
    EXPECT_EQ(meter.toolTip(), "Stereo Level: 42% / 90%");
    EXPECT_EQ(meter.view().caption, "VU");

    meter.hide();
    EXPECT_FALSE(meter.isTimerRunning());
    meter.show();
    // Paused while shown: sampling and the timer both stop, and the readout drops to 0% / 0%.
    meter.setInputs(inputs(false, false, false));
    EXPECT_FALSE(meter.isSampling());
    EXPECT_FALSE(meter.isTimerRunning());
    const int before = reads;
    QTest::qWait(60);
    EXPECT_EQ(reads, before) << "no sampling while paused";
    EXPECT_EQ(meter.view().tooltip, "Stereo Level: 0% / 0%");

    meter.setInputs(inputs(true, true, false));
    EXPECT_FALSE(meter.isSampling());
    EXPECT_EQ(meter.view().tooltip, "Audio Muted");
    EXPECT_EQ(meter.view().bars[0].percent, 0);
    EXPECT_EQ(meter.view().bars[1].percent, 0);
}

// Censored with the bleep filter, the first bar is full at 100 although the source gives 0.5.
TEST(AudioLevelMeter, ShowsTheFilterInForceWhetherPlayingOrNot)
{
    AudioLevelMeter meter;
    meter.setLevelSource([] { return AudioLevels{0.5, 0.5}; });
    meter.setInputs(inputs(true, false, true, 1, "bleep"));
    meter.refresh();
    EXPECT_EQ(meter.view().caption, "BLP");
    EXPECT_EQ(meter.view().bars[0].percent, 100);
    EXPECT_EQ(meter.toolTip(), "Audio Filter Active: BLEEP");

    // Paused inside a mute cue: the engine reports no filter while nothing plays, the cue does.
    meter.setInputs(inputs(false, false, true));
    EXPECT_EQ(meter.view().caption, "MUT");
    EXPECT_EQ(meter.toolTip(), "Audio Filter Active: MUTE");
}

// With no source, the shown level is syntheticLevels(volume, n), where n counts refreshes from 1.
// Changing the volume from 1 to 0.1 sets n back to 1.
TEST(AudioLevelMeter, WithoutASourceShowsALevelThatFollowsTheVolume)
{
    AudioLevelMeter meter;
    meter.setInputs(inputs(true, false, false, 1));
    meter.refresh();
    EXPECT_EQ(meter.view().shown, syntheticLevels(1, 1));
    meter.refresh();
    EXPECT_EQ(meter.view().shown, syntheticLevels(1, 2));
    meter.setInputs(inputs(true, false, false, 0.1));
    meter.refresh();
    EXPECT_EQ(meter.view().shown, syntheticLevels(0.1, 1)) << "a change of volume restarts the count";
}

} // namespace
