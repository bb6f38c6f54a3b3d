#include "ui/timeline/core/livewaveform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using veilcast::timeline::LiveWaveform;

namespace {

// At 1000 frames a second one frame is one millisecond, so the cases read in frames.
constexpr int kRate = 1000;

using Sound = std::vector<std::vector<float>>; // one array per channel

// Levels that change from frame to frame and channel to channel, both signs, so a misplaced
// edge, a dropped frame or a wrong channel shows in the sums.
Sound varied(std::size_t frames, std::size_t channels)
{
    Sound sound(channels, std::vector<float>(frames));
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t i = 0; i < frames; ++i) {
            const float level = static_cast<float>((i * 37 + c * 11) % 17) / 60.0f;
            sound[c][i] = i % 2 ? -level : level;
        }
    }
    return sound;
}

// 5.1 with the dialogue on the centre channel only (the third), the rest silent.
Sound centreOnly(std::size_t frames)
{
    Sound sound(6, std::vector<float>(frames, 0.0f));
    for (std::size_t i = 0; i < frames; ++i)
        sound[2][i] = i % 2 ? -0.2f : 0.2f;
    return sound;
}

// The level straight from the definition: per frame the loudest channel, mean over the column.
double direct(const Sound &sound, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        float loudest = 0;
        for (const auto &channel : sound)
            loudest = std::max(loudest, std::abs(channel[i]));
        sum += loudest;
    }
    return std::min(1.0, sum / static_cast<double>(to - from) * 3.5);
}

// Feeds frames [from, to) of `sound` to `part` in uneven pieces, alternating the two layouts.
void feed(LiveWaveform &waveform, std::size_t part, const Sound &sound, std::size_t from, std::size_t to)
{
    bool planar = false;
    for (std::size_t at = from; at < to; planar = !planar) {
        const std::size_t count = std::min<std::size_t>(to - at, 7);
        if (planar) {
            std::vector<const float *> channels;
            for (const auto &channel : sound)
                channels.push_back(channel.data() + at);
            waveform.addPlanar(part, channels, count);
        } else {
            std::vector<float> interleaved;
            for (std::size_t i = at; i < at + count; ++i) {
                for (const auto &channel : sound)
                    interleaved.push_back(channel[i]);
            }
            waveform.addInterleaved(part, interleaved, static_cast<int>(sound.size()));
        }
        at += count;
    }
}

struct Stretch
{
    std::size_t from;
    std::size_t to;
};

struct Case
{
    std::string name;
    Sound sound;
    std::size_t baseBlock;
    std::vector<std::size_t> partStarts; // first frame of each part
    std::vector<Stretch> fed;            // per part, the frames fed to it
    bool done;
    double startMs;
    double endMs;
    std::size_t columns;
};

TEST(LiveWaveform, LevelsEqualTheDirectComputationWhereDecoded)
{
    const Case cases[] = {
        {"one part, columns across block edges", varied(64, 2), 4, {0}, {{0, 64}}, true, 0, 64, 8},
        {"one part, columns off every block edge", varied(50, 2), 1, {0}, {{0, 50}}, true, 3, 45, 7},
        {"two parts meeting inside a column", varied(64, 2), 4, {0, 12}, {{0, 12}, {12, 64}}, true, 0, 64, 8},
        {"two parts, unaligned blocks, narrow columns",
         varied(60, 3),
         1,
         {0, 29},
         {{0, 29}, {29, 60}},
         true,
         5,
         55,
         25},
        {"one part half decoded", varied(64, 2), 4, {0}, {{0, 30}}, false, 0, 64, 8},
        {"two parts each partly decoded", varied(64, 2), 4, {0, 32}, {{0, 20}, {32, 48}}, false, 0, 64, 8},
        {"second part not started yet", varied(64, 2), 4, {0, 32}, {{0, 40}, {32, 32}}, false, 0, 64, 8},
        {"5.1 with only the centre loud", centreOnly(96), 8, {0, 40}, {{0, 40}, {40, 96}}, true, 0, 96, 6},
        {"silence", Sound(2, std::vector<float>(80, 0.0f)), 4, {0}, {{0, 80}}, true, 0, 80, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t frames = c.sound.front().size();
        LiveWaveform waveform(c.baseBlock);
        waveform.begin(kRate, frames, c.partStarts.size());
        for (std::size_t part = 0; part < c.partStarts.size(); ++part) {
            if (c.fed[part].to > c.fed[part].from || part == 0)
                waveform.startPart(part, c.partStarts[part]);
            feed(waveform, part, c.sound, c.fed[part].from, c.fed[part].to);
        }
        if (c.done)
            waveform.finish(LiveWaveform::State::Done);

        const auto levels = waveform.levels(c.startMs, c.endMs, c.columns);
        ASSERT_EQ(levels.size(), c.columns);
        const double width = (c.endMs - c.startMs) / static_cast<double>(c.columns);
        for (std::size_t col = 0; col < c.columns; ++col) {
            const auto from = static_cast<std::size_t>(c.startMs + width * static_cast<double>(col));
            const auto to = static_cast<std::size_t>(c.startMs + width * static_cast<double>(col + 1));
            bool decoded = true;
            for (std::size_t frame = from; frame < to; ++frame) {
                decoded = decoded && std::any_of(c.fed.begin(), c.fed.end(), [&](const Stretch &s) {
                              return s.from <= frame && frame < s.to;
                          });
            }
            if (!decoded) {
                EXPECT_FALSE(levels[col].has_value()) << "column " << col << " is not decoded yet";
                continue;
            }
            ASSERT_TRUE(levels[col].has_value()) << "column " << col;
            EXPECT_NEAR(*levels[col], direct(c.sound, from, to), 1e-6) << "column " << col;
        }
    }
}

TEST(LiveWaveform, TheCentreOfA51FilmAndSilenceGiveTheirLevels)
{
    // The table above compares with the definition; this pins the two readings a user sees.
    LiveWaveform centre(8);
    const Sound film = centreOnly(96);
    centre.begin(kRate, 96);
    centre.startPart(0, 0);
    feed(centre, 0, film, 0, 96);
    centre.finish(LiveWaveform::State::Done);
    for (const auto &level : centre.levels(0, 96, 6))
        EXPECT_NEAR(level.value_or(-1), 0.7, 1e-6) << "0.2 on the centre channel × 3.5";

    LiveWaveform quiet(4);
    quiet.begin(kRate, 40);
    quiet.startPart(0, 0);
    feed(quiet, 0, Sound(2, std::vector<float>(40, 0.0f)), 0, 40);
    for (const auto &level : quiet.levels(0, 40, 5))
        EXPECT_EQ(level.value_or(-1), 0);
}

TEST(LiveWaveform, OutsideTheSoundAndBeforeItOpens)
{
    LiveWaveform waveform(4);
    EXPECT_EQ(waveform.levels(0, 100, 4), std::vector<std::optional<double>>(4)) << "nothing before begin";
    EXPECT_EQ(waveform.progress(), 0);

    const Sound sound = varied(64, 2);
    waveform.begin(kRate, 0, 1); // the container does not state a length
    waveform.startPart(0, 0);
    feed(waveform, 0, sound, 0, 64);
    // Before the end is known, what lies beyond the decoded sound may still come.
    auto levels = waveform.levels(48, 80, 2);
    EXPECT_NEAR(levels[0].value_or(-1), direct(sound, 48, 64), 1e-6);
    EXPECT_FALSE(levels[1].has_value());
    EXPECT_EQ(waveform.progress(), 0);

    waveform.finish(LiveWaveform::State::Done);
    levels = waveform.levels(-32, 96, 4);
    EXPECT_EQ(levels[0], 0.0) << "before the start";
    EXPECT_NEAR(levels[1].value_or(-1), direct(sound, 0, 32), 1e-6);
    EXPECT_NEAR(levels[2].value_or(-1), direct(sound, 32, 64), 1e-6);
    EXPECT_EQ(levels[3], 0.0) << "after the end";
    EXPECT_EQ(waveform.progress(), 1);
}

TEST(LiveWaveform, ADroppedPartLeavesItsStretchToThePartBefore)
{
    const Sound sound = varied(64, 2);
    LiveWaveform waveform(4);
    waveform.begin(kRate, 64, 2);
    waveform.startPart(0, 0);
    waveform.startPart(1, 32);
    feed(waveform, 1, sound, 32, 41); // the second reader fails after a few frames
    feed(waveform, 0, sound, 0, 32);
    EXPECT_NEAR(waveform.progress(), 41.0 / 64, 1e-9);
    waveform.dropPart(1);
    feed(waveform, 0, sound, 32, 64);
    feed(waveform, 1, sound, 32, 64); // late frames of the dropped part are ignored
    waveform.finish(LiveWaveform::State::Done);
    const auto levels = waveform.levels(0, 64, 4);
    for (std::size_t col = 0; col < 4; ++col)
        EXPECT_NEAR(levels[col].value_or(-1), direct(sound, col * 16, col * 16 + 16), 1e-6) << col;
}

TEST(LiveWaveform, ProgressAndMemoryFollowTheStatedLength)
{
    // A two-hour 48 kHz sound, stated: the room taken for it stays within the lane's budget.
    constexpr std::uint64_t twoHours = 2ull * 3600 * 48000;
    LiveWaveform waveform;
    waveform.begin(48000, twoHours, 2);
    waveform.startPart(0, 0);
    waveform.startPart(1, twoHours / 2);
    const std::size_t reserved = waveform.memoryBytes();
    EXPECT_GT(reserved, twoHours / 480 * sizeof(float)) << "the finest blocks are reserved up front";
    EXPECT_LT(reserved, 16u << 20);

    std::vector<float> second(48000 * 2, 0.25f);
    waveform.addInterleaved(0, second, 2);
    waveform.addInterleaved(1, second, 2);
    EXPECT_NEAR(waveform.progress(), 2.0 / 7200, 1e-9);
    EXPECT_EQ(waveform.memoryBytes(), reserved) << "feeding within the reserve allocates nothing";
}

} // namespace
