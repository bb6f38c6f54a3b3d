// The pieces the player enforces skips with, on their own: the stretches built from a plan, the
// demuxer's decision when to jump, and cutting decoded sound at the edges.
#include "ui/playback/engine/samplecut.h"
#include "ui/playback/engine/skipstretches.h"
#include "ui/playback/engine/skipwatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using namespace veilcast;
using media::SampleRun;
using media::SkipStretches;
using media::SkipWatch;
using model::CensorPlan;
using model::Cue;

namespace {

// Cue times are in milliseconds; the stretches the tests check are in seconds.
Cue skip(const char *id, double startMs, double endMs)
{
    return Cue::make(id, "skip", "skip", startMs, endMs, "violence", "high");
}

SkipStretches stretchesOf(std::vector<Cue> cues)
{
    return SkipStretches(CensorPlan::build(cues));
}

TEST(SkipStretches, RunFromEachSkipToItsLandingMergedWhereTheyMeet)
{
    // Only enabled skip cues make stretches; the mute cue and the disabled one give none.
    const SkipStretches stretches = stretchesOf({
        skip("a", 1000, 1500),
        skip("mute", 1200, 1300).setType("audio").setAction("mute"), // not a skip
        skip("b2", 2800, 3200),
        skip("b1", 2400, 2800), // touches b2: one stretch, told as the earlier cue in the list
        skip("c", 5000, 6000),
        skip("d", 6010, 6030), // inside c's landing margin: c lands after d's own margin
        skip("off", 8000, 9000).setEnabled(false),
    });
    struct Expected
    {
        double start, landing;
        std::size_t cue;
    };
    // a: 1.0 lands at 1.5 + 0.05. b1 and b2 meet at 2.8, so one stretch runs 2.4 → 3.25 under b2's
    // list index 2. d starts at 6.01, before c's 6.05 landing, so they merge and land at 6.03 +
    // 0.05 = 6.08 under c's index 4.
    const Expected expected[] = {{1.0, 1.55, 0}, {2.4, 3.25, 2}, {5.0, 6.08, 4}};
    ASSERT_EQ(stretches.all().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_DOUBLE_EQ(stretches.all()[i].start, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(stretches.all()[i].landing, expected[i].landing) << i;
        EXPECT_EQ(stretches.all()[i].cueIndex, expected[i].cue) << i;
    }
}

TEST(SkipStretches, HoldTheStartNotTheLandingToTheMicrosecond)
{
    const SkipStretches stretches = stretchesOf({skip("a", 1000, 1500)});
    struct Case
    {
        double seconds;
        bool inside;
    };
    // The start counts within a microsecond: 1.0 − 1e-9 is inside, while 0.999999 is outside. The
    // landing is exclusive with the same tolerance: 1.549999 is inside, and 1.55 − 1e-9 counts as
    // the landing.
    for (Case c : {Case{0.999999, false}, Case{1.0 - 1e-9, true}, Case{1.0, true}, Case{1.3, true},
                   Case{1.549999, true}, Case{1.55 - 1e-9, false}, Case{1.55, false}, Case{-1, false}}) {
        EXPECT_EQ(stretches.at(c.seconds) != nullptr, c.inside) << c.seconds;
    }
    // Moving through media time.
    EXPECT_NE(stretches.reached(0.5, 1.2), nullptr);
    EXPECT_NE(stretches.reached(0.5, 3.0), nullptr) << "passed over in one step";
    EXPECT_NE(stretches.reached(1.2, 1.3), nullptr) << "still inside";
    EXPECT_EQ(stretches.reached(0.5, 0.99), nullptr);
    EXPECT_EQ(stretches.reached(1.55, 9), nullptr) << "left at its landing";
    EXPECT_TRUE(SkipStretches().empty());
}

TEST(SkipWatch, JumpsOnceEveryStreamHasReadUpToTheStartAndOncePerStretch)
{
    const SkipStretches stretches = stretchesOf({skip("a", 1000, 1500), skip("b", 4000, 4500)});
    // Stream 0 carries the pictures and stream 1 the sound; both exist.
    SkipWatch watch({true, true});
    watch.read(0, 1.02); // the pictures have got there, the sound not yet
    watch.read(1, 0.98);
    // Not due until every present stream has read up to the stretch start, and the sound is still
    // at 0.98.
    EXPECT_EQ(watch.due(stretches), nullptr);
    watch.read(1, 1.0);
    const media::SkipStretch *due = watch.due(stretches);
    ASSERT_NE(due, nullptr);
    EXPECT_DOUBLE_EQ(due->landing, 1.55);

    // After seeking back to the keyframe before the landing, the packets read again do not jump.
    watch.jumped(*due, true);
    EXPECT_TRUE(std::isinf(watch.position(0)));
    for (double t : {0.96, 1.0, 1.2, 1.6}) {
        watch.read(0, t);
        watch.read(1, t);
        EXPECT_EQ(watch.due(stretches), nullptr) << t;
    }
    watch.read(0, 4.1);
    watch.read(1, 4.0);
    ASSERT_NE(watch.due(stretches), nullptr);
    // The second stretch, 4.0–4.5 s, lands at 4.55.
    EXPECT_DOUBLE_EQ(watch.due(stretches)->landing, 4.55);

    // A seek: every stretch may be jumped again.
    watch.restart();
    watch.read(0, 1.1);
    watch.read(1, 1.1);
    EXPECT_NE(watch.due(stretches), nullptr);
}

TEST(SkipWatch, AStreamFarBehindCountsAsThere)
{
    const SkipStretches stretches = stretchesOf({skip("a", 1000, 9000)});
    struct Case
    {
        std::array<bool, 2> present;
        double video, audio;
        bool due;
    };
    // A stream lagging far behind stops holding the jump back: sound stuck at 0.5 is waited for
    // while the pictures are at 2.99 s, but not once they reach 3.0 s. An audio time of -1 means
    // no sound is read at all, and a stream marked absent never holds the jump back.
    const Case cases[] = {
        {{true, true}, 2.99, 0.5, false}, // sound ended early: wait until it lags by two seconds
        {{true, true}, 3.0, 0.5, true},   {{true, true}, 1.5, -1, false}, // no sound read yet
        {{false, true}, 0, 1.0, true},                                    // sound only
        {{true, false}, 1.0, 0, true},                                    // pictures only
    };
    for (const Case &c : cases) {
        SkipWatch watch(c.present);
        watch.read(0, c.video);
        if (c.audio >= 0)
            watch.read(1, c.audio);
        EXPECT_EQ(watch.due(stretches) != nullptr, c.due) << c.video << " " << c.audio;
    }
}

TEST(SampleCut, KeepsEverySampleOutsideTheStretchesAndAfterTheKeepPoint)
{
    // Stretches [1.0, 1.06) and [1.061, 1.15): one millisecond (48 samples) between them.
    const SkipStretches stretches = stretchesOf({skip("a", 1000, 1010), skip("b", 1061, 1100)});
    // No keep point, so only the stretches cut.
    const double never = -std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        double keepFrom;
        double start;
        std::vector<SampleRun> runs;
    };
    // Blocks are 1024 samples at 48 kHz, each sample 1/48000 s. From 0.99, sample 480 falls on 1.0
    // and is dropped. From 1.05, sample 480 is a's landing at 1.06 and is kept, while sample 528
    // is b's start at 1.061, leaving the run 480–528. From 1.14, sample 480 is b's landing at
    // 1.15. With a keep point, 2.0 + 480/48000 = 2.01 keeps samples from 480 on.
    const Case cases[] = {
        {"before", never, 0.5, {{0, 1024}}},
        {"cut at the start, the sample on it goes", never, 0.99, {{0, 480}}},
        {"wholly inside", never, 1.01, {}},
        {"the gap between two stretches", never, 1.05, {{480, 528}}},
        {"from the landing on, the sample on it stays", never, 1.14, {{480, 1024}}},
        {"dropped before a jump's landing", 2.01, 2.0, {{480, 1024}}},
        {"all before the landing", 9.0, 2.0, {}},
    };
    // Reused across calls, so each expectation holds only if a call replaces what the last one
    // left.
    std::vector<SampleRun> runs;
    for (const Case &c : cases) {
        media::keptSampleRuns(stretches, c.keepFrom, c.start, 1024, 48000, runs);
        EXPECT_EQ(runs, c.runs) << c.name;
    }
    // Without stretches the whole block is one run.
    media::keptSampleRuns(SkipStretches(), never, 1.0, 1024, 48000, runs);
    EXPECT_EQ(runs, (std::vector<SampleRun>{{0, 1024}}));
}

TEST(SampleCut, CopiesARunOfSamplesInPlanarAndPackedLayouts)
{
    // One planar float layout, one channel per plane, and one packed int16 layout with interleaved
    // channels.
    for (AVSampleFormat format : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_S16}) {
        media::FramePtr frame = media::makeFrame();
        frame->format = format;
        frame->sample_rate = 44100;
        frame->nb_samples = 8;
        av_channel_layout_default(&frame->ch_layout, 2);
        ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
        // Each value is the index plus 10 times the channel, so a copied sample shows where it
        // came from.
        for (int i = 0; i < 8; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                if (format == AV_SAMPLE_FMT_FLTP)
                    reinterpret_cast<float *>(frame->extended_data[ch])[i] = static_cast<float>(i + 10 * ch);
                else
                    reinterpret_cast<int16_t *>(frame->data[0])[i * 2 + ch]
                        = static_cast<int16_t>(i + 10 * ch);
            }
        }
        // Copies samples 2 to 4, so sample i of the part must hold i + 2 + 10 × channel.
        media::FramePtr part = media::copySamples(frame.get(), 2, 5);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->nb_samples, 3);
        EXPECT_EQ(part->sample_rate, 44100);
        EXPECT_EQ(part->ch_layout.nb_channels, 2);
        for (int i = 0; i < 3; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                double value = format == AV_SAMPLE_FMT_FLTP
                                   ? reinterpret_cast<float *>(part->extended_data[ch])[i]
                                   : reinterpret_cast<int16_t *>(part->data[0])[i * 2 + ch];
                EXPECT_EQ(value, i + 2 + 10 * ch) << av_get_sample_fmt_name(format);
            }
        }
    }
}

} // namespace
