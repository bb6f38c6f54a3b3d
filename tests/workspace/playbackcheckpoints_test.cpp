// Playback checkpoints: which positions are kept and offered, keys by file name, retention, the
// clock text.
#include "ui/workspace/core/playbackcheckpoints.h"

#include <gtest/gtest.h>

using namespace veilcast::workspace;

namespace {

// An in-memory store and a clock that returns `now`, which tests advance by hand. The lambda
// captures this, so it reads the fixture it was made in.
struct Fixture
{
    MemoryKeyValueStore store;
    std::int64_t now = 1'765'000'000'000;
    PlaybackCheckpoints checkpoints{store, [this] {
                                        return now;
                                    }};
};

// Keys are the last path component, trimmed and lower-cased, with either separator. A path ending
// in "/" gives "". Both saves share one key, so the later save replaces the first, with mode back
// to "movie" and 61 = 61,000 / 100,000 as a percent.
TEST(PlaybackCheckpoints, OneFileNameInTwoFoldersSharesAKey)
{
    Fixture f;
    EXPECT_EQ(makeVideoKey("C:\\Films\\Film.MKV"), "film.mkv");
    EXPECT_EQ(makeVideoKey("/home/u/film.mkv"), "film.mkv");
    EXPECT_EQ(makeVideoKey("  Ünïcode Film.MKV "), "ünïcode film.mkv");
    EXPECT_EQ(makeVideoKey("/films/"), "");
    f.checkpoints.save("C:\\Films\\Film.MKV", 60'000, 100'000, "player");
    f.now += 1000;
    f.checkpoints.save("/home/u/film.mkv", 61'000, 100'000);
    auto checkpoint = f.checkpoints.get("FILM.mkv");
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ(*checkpoint, (PlaybackCheckpoint{"film.mkv", "film.mkv", 61'000, 100'000, f.now, "movie", 61}));
    // Storage is one JSON object under kCheckpointsKey, mapping each key to its record.
    EXPECT_EQ(*f.store.read(kCheckpointsKey),
              R"({"film.mkv":{"videoKey":"film.mkv","filename":"film.mkv","currentTimeMs":61000,)"
              R"("durationMs":100000,"timestamp":1765000001000,"mode":"movie","progressPercent":61}})");
}

// Under 5,000 ms, or within the last tenth (90,000 of 100,000), nothing is kept. With duration 0,
// any position is kept at 0%. 20,000.4 of 60,000 gives 33.
TEST(PlaybackCheckpoints, KeepsOnlyPositionsWorthResuming)
{
    struct Case
    {
        double position, duration;
        std::optional<int> percent; // none: no checkpoint afterwards
    };
    const std::vector<Case> cases{
        {4'900, 100'000, std::nullopt}, {5'000, 100'000, 5}, {90'000, 100'000, std::nullopt},
        {89'900, 100'000, 90},          {7'000, 0, 0},       {3'600'000, 0, 0},
        {20'000.4, 60'000, 33},
    };
    for (const Case &c : cases) {
        Fixture f;
        // Saving at 30,000 first shows that a later save which keeps nothing also clears the
        // earlier record.
        f.checkpoints.save("film.mkv", 30'000, 100'000); // an earlier one, replaced or cleared
        f.checkpoints.save("film.mkv", c.position, c.duration);
        auto checkpoint = f.checkpoints.get("film.mkv", c.duration);
        ASSERT_EQ(checkpoint.has_value(), c.percent.has_value()) << c.position << "/" << c.duration;
        if (checkpoint) {
            EXPECT_EQ(checkpoint->progressPercent, *c.percent) << c.position;
        }
    }
}

// Without a duration, or with 0, the stored 100,000 applies: 20 s are left, so it is offered. With
// 85,000 only 5 s remain, so nothing is offered.
TEST(PlaybackCheckpoints, OfferingLooksAtTheDurationGivenOrStored)
{
    Fixture f;
    f.checkpoints.save("film.mkv", 80'000, 100'000);
    EXPECT_TRUE(f.checkpoints.get("film.mkv")); // stored duration: 20 s left
    EXPECT_TRUE(f.checkpoints.get("film.mkv", 0));
    EXPECT_FALSE(f.checkpoints.get("film.mkv", 85'000)); // the file is shorter now: within the end
    EXPECT_FALSE(f.checkpoints.get(""));
}

// Pruning happens only on save. get leaves a 31-day-old record in place, and the next save of
// another file removes it.
TEST(PlaybackCheckpoints, RecordsOlderThanThirtyDaysGoAtTheNextSave)
{
    Fixture f;
    f.checkpoints.save("old.mkv", 10'000, 0);
    f.now += 31LL * 24 * 3600 * 1000;
    EXPECT_TRUE(f.checkpoints.get("old.mkv")); // reading removes nothing
    f.checkpoints.save("new.mkv", 10'000, 0);
    EXPECT_FALSE(f.checkpoints.get("old.mkv"));
    EXPECT_EQ(f.checkpoints.mostRecent()->videoKey, "new.mkv");
}

// With equal timestamps the first saved wins. clear goes through the key, so "B.MKV" clears
// "b.mkv".
TEST(PlaybackCheckpoints, MostRecentIsTheNewestAndTheFirstOfEqualOnes)
{
    Fixture f;
    EXPECT_FALSE(f.checkpoints.mostRecent());
    f.checkpoints.save("a.mkv", 10'000, 0);
    f.checkpoints.save("b.mkv", 10'000, 0); // same time
    EXPECT_EQ(f.checkpoints.mostRecent()->videoKey, "a.mkv");
    f.now += 1;
    f.checkpoints.save("b.mkv", 11'000, 0);
    EXPECT_EQ(f.checkpoints.mostRecent()->videoKey, "b.mkv");
    f.checkpoints.clear("B.MKV");
    EXPECT_EQ(f.checkpoints.mostRecent()->videoKey, "a.mkv");
}

// Non-JSON text, an array, a string and a map with a non-object value all read as empty. The next
// save writes a fresh map over them.
TEST(PlaybackCheckpoints, AnUnreadableValueIsAnEmptyMapAndIsReplaced)
{
    for (const char *stored : {"not json", "[1,2]", "\"text\"", R"({"film.mkv":7})"}) {
        Fixture f;
        f.store.write(kCheckpointsKey, stored);
        EXPECT_FALSE(f.checkpoints.get("film.mkv")) << stored;
        EXPECT_FALSE(f.checkpoints.mostRecent()) << stored;
        f.checkpoints.save("other.mkv", 6'000, 0);
        EXPECT_TRUE(f.checkpoints.get("other.mkv")) << stored;
    }
}

// Seconds are floored (999 → 0:00, 125,999 → 2:05) and negatives show as 0:00. Hours appear only
// from 3,600,000 ms, without padding.
TEST(PlaybackCheckpoints, ClockText)
{
    const std::vector<std::pair<double, const char *>> cases{
        {0, "0:00"},
        {-5, "0:00"},
        {999, "0:00"},
        {65'000, "1:05"},
        {125'999, "2:05"},
        {3'723'000, "1:02:03"},
        {36'000'000, "10:00:00"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(formatClockTime(ms), text) << ms;
}

} // namespace
