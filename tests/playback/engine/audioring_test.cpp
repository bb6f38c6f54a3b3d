/*
 * Tests the audio ring: chunks are written with a media time, a rate and a serial, and each read
 * hands out frames from a single chunk and reports where its first frame lies in media time.
 * Writing again after discardAll is checked to leave none of the earlier sound.
 */
#include "ui/playback/engine/audioring.h"

#include <gtest/gtest.h>

#include <vector>

using veilcast::media::AudioRing;

namespace {

std::vector<float> block(std::size_t frames, float value)
{
    // Every sample of the block holds `value`, so a read's first and last samples show which chunk
    // they came from.
    return std::vector<float>(frames * AudioRing::kChannels, value);
}

// Each read hands out sound of one written chunk at most, stamped with where it lies in media
// time, so a jump between chunks (a skip) never hides inside one read.
TEST(AudioRing, AReadStopsWhereTheNextChunkStartsAndCarriesThatChunksTime)
{
    AudioRing ring(4096);
    ASSERT_TRUE(ring.write(block(100, 0.1f).data(), 100, 1.0, 1.0, 7));
    ASSERT_TRUE(ring.write(block(50, 0.2f).data(), 50, 5.0, 1.5, 7));

    struct Read
    {
        std::size_t asked;
        std::size_t handed;
        double mediaSeconds;
        double rate;
        float value;
    };
    // Trace: 60 of the first chunk's 100 frames come from 1.0 s; the next read asks 256 but gets
    // only the 40 left, starting 60/48000 s later; the third gets the second chunk's 50 frames
    // with its own time 5.0 and rate 1.5; the fourth finds nothing.
    const Read reads[] = {
        {60, 60, 1.0, 1.0, 0.1f},
        {256, 40, 1.0 + 60.0 / 48000, 1.0, 0.1f},
        {256, 50, 5.0, 1.5, 0.2f},
        {256, 0, 0, 0, 0},
    };
    std::vector<float> out(256 * AudioRing::kChannels);
    for (const Read &expected : reads) {
        AudioRing::ReadInfo info;
        ASSERT_EQ(ring.read(out.data(), expected.asked, info), expected.handed);
        // An empty read leaves `info` unchecked.
        if (expected.handed == 0)
            continue;
        EXPECT_DOUBLE_EQ(info.mediaSeconds, expected.mediaSeconds);
        EXPECT_EQ(info.rate, expected.rate);
        EXPECT_EQ(info.serial, 7);
        EXPECT_EQ(out[0], expected.value);
        EXPECT_EQ(out[expected.handed * AudioRing::kChannels - 1], expected.value);
    }
}

TEST(AudioRing, DiscardedSoundIsNeverHandedOut)
{
    AudioRing ring(4096);
    ASSERT_TRUE(ring.write(block(300, 0.1f).data(), 300, 1.0, 1.0, 1));
    // Of 320 frames written, only the 20 written after the discard come back, with that write's
    // serial and time.
    ring.discardAll();
    ASSERT_TRUE(ring.write(block(20, 0.3f).data(), 20, 9.0, 1.0, 2));
    std::vector<float> out(512 * AudioRing::kChannels);
    AudioRing::ReadInfo info;
    ASSERT_EQ(ring.read(out.data(), 512, info), 20u);
    EXPECT_EQ(info.serial, 2);
    EXPECT_DOUBLE_EQ(info.mediaSeconds, 9.0);
    EXPECT_EQ(out[0], 0.3f);
}

} // namespace
