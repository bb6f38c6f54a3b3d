/*
 * Exercises media::Player end to end on clips generated once per suite into a temporary folder: a
 * three-second clip with sound and a 1.2-second one without. Each test gets a fresh Player with an
 * EventLog attached. The log records the player's events (names, positions, errors, skips, ready
 * and end counts), and its waitFor and pumpFor block until a condition holds or a time passes. A
 * test usually notes the size of a log list, acts on the player, then waits for that list to grow
 * before reading currentFrame or position. Pictures are identified by pictureNumber on the shown
 * frame, so expectations are picture indices at 25 a second.
 */
#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/engine/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>

using namespace veilcast;
using namespace veilcast::testsupport;
using media::Player;
using media::PlayerErrorKind;

namespace {

class PlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Suite-wide, so the clips are generated once and shared by every test; TearDownTestSuite
        // deletes the folder.
        s_dir = new TempDir;
        s_clip = makeCountingClip(*s_dir, "counting.mp4", 3).string();
        // This clip comes out without sound, as the wall-clock test checks through hasAudio.
        s_silentClip = makeCountingClip(*s_dir, "silent.mkv", 1.2, 25, 10, false).string();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // Waits for ready or an error, so a failed open ends the wait at once. ASSERT inside a void
    // helper returns only from the helper, not from the test.
    void openReady(const std::string &path)
    {
        player.open(path);
        ASSERT_TRUE(log.waitFor([&] { return log.ready > 0 || !log.errors.empty(); }));
        ASSERT_TRUE(log.errors.empty()) << log.errors.front().message;
    }
    // Seeks and waits until the picture for that time is on screen.
    int seekAndRead(double seconds)
    {
        // Counting first means only a position reported after this seek ends the wait, not one
        // left from earlier.
        std::size_t before = log.positions.size();
        player.seek(seconds);
        EXPECT_TRUE(log.waitFor([&] { return log.positions.size() > before; }));
        // Gives -1 when nothing is on screen, so a missing picture fails the comparison instead of
        // crashing.
        return player.currentFrame() ? pictureNumber(*player.currentFrame()) : -1;
    }

    static TempDir *s_dir;
    static std::string s_clip;
    static std::string s_silentClip;
    Player player;
    // Declared after player, so it is built after the player it watches and destroyed before it.
    EventLog log{player};
};

TempDir *PlayerTest::s_dir = nullptr;
std::string PlayerTest::s_clip;
std::string PlayerTest::s_silentClip;

TEST_F(PlayerTest, OpeningReportsMetadataThenReadyWithTheFirstPicture)
{
    openReady(s_clip);
    EXPECT_NEAR(log.metadata.durationSeconds, 3.0, 0.05);
    EXPECT_EQ(log.metadata.width, 64);
    EXPECT_EQ(log.metadata.height, 48);
    EXPECT_TRUE(log.metadata.hasAudio);
    EXPECT_NEAR(log.metadata.frameRate, 25, 0.01);
    // Index of the first event with that name, or the list's size when it never came, so a missing
    // "metadata" or "duration" fails the comparisons below.
    auto order = [&](const char *name) {
        return std::find(log.names.begin(), log.names.end(), name) - log.names.begin();
    };
    EXPECT_LT(order("metadata"), order("ready"));
    EXPECT_LT(order("duration"), order("ready"));
    ASSERT_NE(player.currentFrame(), nullptr);
    EXPECT_EQ(pictureNumber(*player.currentFrame()), 0);
    EXPECT_TRUE(player.paused());
    EXPECT_DOUBLE_EQ(player.position(), 0);
}

TEST_F(PlayerTest, AccurateSeekShowsThePictureOnScreenAtThatTime)
{
    openReady(s_clip);
    // 25 pictures a second, a keyframe every 25, two B-frames between references.
    struct Case
    {
        double seconds;
        int picture;
    };
    // The picture on screen is the one whose time has started: 1.23 s × 25 = 30.75 gives 30, and
    // 0.999 gives 24.975, so 24. 99 s lies past the end and clamps to the last picture, 74, of the
    // 75 in three seconds.
    for (Case c : {Case{1.23, 30}, Case{0.5, 12}, Case{1.0, 25}, Case{0.999, 24}, Case{2.97, 74}, Case{0, 0},
                   Case{1.96, 49}, Case{99, 74}}) {
        EXPECT_EQ(seekAndRead(c.seconds), c.picture) << "at " << c.seconds;
        EXPECT_TRUE(player.paused());
    }
    EXPECT_NEAR(log.positions.back(), 3.0, 0.05) << "a seek past the end lands on the end";
}

TEST_F(PlayerTest, FrameStepsLandOnNeighbouringPictures)
{
    openReady(s_clip);
    ASSERT_EQ(seekAndRead(1.0), 25);
    // Starting on the keyframe at 25, two steps forward, then four back across that keyframe to
    // 23.
    int expected[] = {26, 27, 26, 25, 24, 23};
    int directions[] = {+1, +1, -1, -1, -1, -1};
    for (int i = 0; i < 6; ++i) {
        std::size_t before = log.positions.size();
        player.stepFrame(directions[i]);
        ASSERT_TRUE(log.waitFor([&] { return log.positions.size() > before; }));
        EXPECT_EQ(pictureNumber(*player.currentFrame()), expected[i]) << "step " << i;
    }
}

TEST_F(PlayerTest, PlaysOnTheAudioClockAndEndsWithPauseAndEnd)
{
    // Built before open and fed from audioSource; samples() later returns everything the player
    // handed it.
    FakeAudioDevice device(player.audioSource());
    openReady(s_clip);
    ASSERT_TRUE(seekAndRead(2.0) == 50);
    player.setVolume(0.5);
    ASSERT_TRUE(player.play());
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.waitFor([&] { return log.ends > 0; }, 5));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // From 2.0 s to the 3.0 s end at normal rate takes about one second of wall time.
    EXPECT_NEAR(took, 1.0, 0.25);
    EXPECT_TRUE(player.paused());
    EXPECT_TRUE(player.ended());
    EXPECT_NEAR(player.position(), 3.0, 0.05);
    // The last two events must be pause and then end, in that order.
    auto tail = std::vector<std::string>(log.names.end() - 2, log.names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"pause", "end"}));
    EXPECT_EQ(pictureNumber(*player.currentFrame()), 74);
    // Positions kept coming while playing, in order.
    EXPECT_GE(log.positions.size(), 4u);
    EXPECT_TRUE(std::is_sorted(log.positions.begin(), log.positions.end()))
        << ::testing::PrintToString(log.positions);

    // The sound handed out is the tone (amplitude 0.5) at half volume, on both channels.
    std::vector<float> sound = device.samples();
    // 48000 floats are half a second of interleaved stereo at 48 kHz, the layout toneFrequency
    // assumes.
    ASSERT_GT(sound.size(), 48000u);
    float peak = 0;
    for (float sample : sound)
        peak = std::max(peak, std::abs(sample));
    // The tone's 0.5 amplitude at volume 0.5 gives a peak of 0.25.
    EXPECT_NEAR(peak, 0.25f, 0.03f);

    // Playing after the end starts again from the beginning.
    ASSERT_TRUE(player.play());
    // Playback restarts from zero rather than staying at 3.0, so the position soon passes 0.2
    // while remaining under 1.0.
    ASSERT_TRUE(log.waitFor([&] { return !player.ended() && player.position() > 0.2; }, 3));
    EXPECT_LT(player.position(), 1.0);
}

// Zero crossings per second of the left channel.
double toneFrequency(const std::vector<float> &sound)
{
    int crossings = 0;
    // Stepping by two reads only the left channel of the interleaved pairs; each sign change
    // between neighbours counts as one crossing.
    for (std::size_t i = 2; i < sound.size(); i += 2)
        crossings += (sound[i - 2] < 0) != (sound[i] < 0);
    // A sine crosses zero twice per cycle, and size / 2 / 48000 is the length in seconds. One
    // second of 440 Hz stereo is 96000 floats with about 880 crossings: 880 / 2 / 1.0 = 440.
    return crossings / 2.0 / (sound.size() / 2.0 / 48000.0);
}

TEST_F(PlayerTest, DoubleRateRunsTwiceAsFastAndKeepsThePitch)
{
    FakeAudioDevice device(player.audioSource());
    // Set before any file is open, and the rate is clamped to a maximum of 2.
    player.setRate(5); // clamped
    EXPECT_DOUBLE_EQ(player.rate(), 2.0);
    openReady(s_clip);
    ASSERT_TRUE(player.play());
    log.pumpFor(0.5);
    double moved = player.position();
    player.pause();
    // Half a second of wall time at rate 2 moves the media clock about one second.
    EXPECT_NEAR(moved, 1.0, 0.2);
    std::vector<float> sound = device.samples();
    // 2 × 12000 floats are 12000 stereo pairs, a quarter second at 48 kHz.
    ASSERT_GT(sound.size(), 2 * 12000u);
    // Skip the start, where the tone fades in through the codec's priming.
    std::vector<float> steady(sound.begin() + 2 * 4800, sound.end());
    // Doubling the speed by plain resampling would put the tone near 880; about 440 means the
    // pitch was kept.
    EXPECT_NEAR(toneFrequency(steady), 440, 15);

    // Paused: the clock holds still.
    double held = player.position();
    log.pumpFor(0.2);
    EXPECT_DOUBLE_EQ(player.position(), held);
}

TEST_F(PlayerTest, PicturesTooLateToShowOnTimeAreDroppedAndCountedNotShownLate)
{
    std::mutex mutex;
    std::vector<double> errors; // picture time minus clock, for every picture shown while playing
    player.setSyncObserver([&](double frame, double clock) {
        // Locked because the observer may run off the test thread; the lock taken further down
        // guards the read.
        std::lock_guard lock(mutex);
        errors.push_back(frame - clock);
    });
    FakeAudioDevice device(player.audioSource());
    // The device first says its sound is heard half a second after it is handed out; then it
    // says it is heard at once, and the clock leaps half a second ahead of the pictures decoded
    // for it.
    player.setOutputLatency(0.5);
    openReady(s_clip);
    ASSERT_TRUE(player.play());
    // Waits past 0.6 s so playback is steady before the counts are taken.
    ASSERT_TRUE(log.waitFor([&] { return player.position() > 0.6; }, 3));
    const media::PlaybackStatistics before = player.statistics();
    EXPECT_EQ(before.droppedFrames, 0);
    // Dropping the latency moves the clock 0.5 s ahead of the pictures already decoded.
    player.setOutputLatency(0);
    ASSERT_TRUE(log.waitFor([&] { return log.ends > 0; }, 5));

    // About twelve pictures (0.5 s at 25 a second) could no longer be shown on time.
    const media::PlaybackStatistics after = player.statistics();
    // 0.5 s × 25 = 12.5 pictures late, accepted between 8 and 20.
    EXPECT_GE(after.droppedFrames, 8);
    EXPECT_LE(after.droppedFrames, 20); // counted once each, with room for a late turn on a busy machine
    EXPECT_GT(after.shownFrames, before.shownFrames + 20); // the rest of the film kept playing
    EXPECT_EQ(pictureNumber(*player.currentFrame()), 74);
    // None was shown more than half its time late.
    std::lock_guard lock(mutex);
    ASSERT_FALSE(errors.empty());
    // Half a picture's time is 0.5 / 25 = 0.02 s, plus 1 ms of slack.
    EXPECT_GE(*std::min_element(errors.begin(), errors.end()), -0.5 / 25 - 0.001);

    // Opening a file starts the count again.
    openReady(s_clip);
    EXPECT_EQ(player.statistics().droppedFrames, 0);
    EXPECT_EQ(player.statistics().shownFrames, 0);
}

TEST_F(PlayerTest, WithoutSoundThePicturesRunOnTheWallClock)
{
    // The silent clip is 1.2 s, so 30 pictures numbered 0 to 29.
    openReady(s_silentClip);
    EXPECT_FALSE(log.metadata.hasAudio);
    ASSERT_TRUE(player.play());
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.waitFor([&] { return log.ends > 0; }, 4));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // With no sound, the wall clock paces playback, so it lasts about as long as the clip.
    EXPECT_NEAR(took, 1.2, 0.25);
    EXPECT_EQ(pictureNumber(*player.currentFrame()), 29);
}

TEST_F(PlayerTest, BrokenFilesEndInTheirErrorKind)
{
    // A fixed 64 KiB byte pattern that no demuxer should accept.
    std::string garbage(64 * 1024, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919u) >> 3);
    std::string whole = readAll(s_clip);
    auto mkv = readAll(makeCountingClip(*s_dir, "whole.mkv", 3));
    // This mp4 cut in half is expected to fail at opening, while the mkv cut in half opens and
    // fails in decoding.
    auto tail = makeMedia(*s_dir, "moov-at-end.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25:d=2", "-c:v", "libx264"});
    std::string moovAtEnd = readAll(tail);

    struct Case
    {
        std::string name;
        std::string content;
        PlayerErrorKind kind;
    };
    std::vector<Case> cases{
        {"noise.mp4", garbage, PlayerErrorKind::FormatNotSupported},
        {"empty.mkv", "", PlayerErrorKind::FormatNotSupported},
        {"text.webm", "this is not a film\n", PlayerErrorKind::FormatNotSupported},
        {"cut-before-index.mp4", moovAtEnd.substr(0, moovAtEnd.size() / 2),
         PlayerErrorKind::FormatNotSupported},
        {"cut-in-half.mkv", mkv.substr(0, mkv.size() / 2), PlayerErrorKind::DecodeError},
    };
    for (const Case &c : cases) {
        Player broken;
        EventLog brokenLog(broken);
        // Rate 2 lets a file that does open reach its break or its end well within the six-second
        // wait.
        broken.setRate(2);
        broken.open(s_dir->write(c.name, c.content).string());
        broken.play(); // a file that opens plays until it breaks
        ASSERT_TRUE(brokenLog.waitFor([&] { return !brokenLog.errors.empty() || brokenLog.ends > 0; }, 6))
            << c.name << " neither failed nor ended; position " << broken.position() << " of "
            << broken.duration() << ", events " << ::testing::PrintToString(brokenLog.names);
        // Exactly one error, never an end without one and never a repeat.
        ASSERT_EQ(brokenLog.errors.size(), 1u) << c.name << " ended without an error";
        EXPECT_EQ(brokenLog.errors.front().kind, c.kind)
            << c.name << ": " << media::playerErrorKindName(brokenLog.errors.front().kind) << " "
            << brokenLog.errors.front().message;
        // A player whose file failed refuses to play.
        EXPECT_FALSE(broken.play()) << c.name;
    }

    Player missing;
    EventLog missingLog(missing);
    missing.open((s_dir->path() / "no-such-file.mp4").string());
    ASSERT_TRUE(missingLog.waitFor([&] { return !missingLog.errors.empty(); }));
    EXPECT_EQ(missingLog.errors.front().kind, PlayerErrorKind::FileNotFound);
}

TEST_F(PlayerTest, SeeksAndFrameStepsNeverStopInsideASkip)
{
    openReady(s_clip);
    // Skip [1.0, 1.5) lands at 1.55; pictures every 0.04 s, a keyframe every second.
    player.setPlan(std::make_shared<const model::CensorPlan>(model::CensorPlan::build(
        std::vector<model::Cue>{model::Cue::make("s", "skip", "skip", 1000, 1500, "violence", "high")})));
    struct Case
    {
        const char *name;
        std::function<void()> action;
        int picture;
        double position;
        // The fromSeconds the one skip event should report; empty means no skip event is expected.
        std::optional<double> jumpFrom; // a jump told, to the landing
        // Only the skip-event checks are let off when no jump was reported; the picture and
        // position must still match.
        bool eitherWay = false;         // told or not, depending on what is decoded already
    };
    // The cases run in order on one player, each starting from where the one before left it.
    const Case cases[] = {
        {"seek before", [&] { player.seek(0.5); }, 12, 0.5, {}},
        {"seek inside", [&] { player.seek(1.2); }, 39, 1.55, 1.2},
        {"seek to the start", [&] { player.seek(1.0); }, 39, 1.55, 1.0},
        {"step back from the landing", [&] { player.stepFrame(-1); }, 24, 0.999, {}},
        // The next picture is the one after the skip: reached directly when it is decoded
        // already, else by a step into the skip that lands after it.
        {"step forward over the skip", [&] { player.stepFrame(+1); }, 39, 1.555, 1.0, true},
        {"auto-skip off: inside is shown",
         [&] {
             player.setAutoSkip(false);
             player.seek(1.2);
         },
         30,
         1.2,
         {}},
        {"switched on again while paused inside: play starts at the landing",
         [&] {
             player.setAutoSkip(true);
             player.play();
             player.pause();
         },
         39, 1.55, 1.2},
    };
    for (const Case &c : cases) {
        const std::size_t skipsBefore = log.skips.size();
        const std::size_t positionsBefore = log.positions.size();
        c.action();
        ASSERT_TRUE(log.waitFor([&] { return log.positions.size() > positionsBefore; })) << c.name;
        // Gives a skip event that follows the position report time to arrive before the counts are
        // compared.
        log.pumpFor(0.05);
        ASSERT_NE(player.currentFrame(), nullptr);
        EXPECT_EQ(pictureNumber(*player.currentFrame()), c.picture) << c.name;
        EXPECT_NEAR(player.position(), c.position, 0.006) << c.name;
        if (c.eitherWay && log.skips.size() == skipsBefore)
            continue;
        // Each action reports at most one jump.
        ASSERT_EQ(log.skips.size() - skipsBefore, c.jumpFrom ? 1u : 0u) << c.name;
        if (c.jumpFrom) {
            EXPECT_NEAR(log.skips.back().fromSeconds, *c.jumpFrom, 0.002) << c.name;
            EXPECT_DOUBLE_EQ(log.skips.back().landingSeconds, 1.55) << c.name;
            EXPECT_EQ(log.skips.back().cueIndex, 0u) << c.name;
        }
    }
}

TEST_F(PlayerTest, OpeningAnotherFileDropsTheNewsOfTheFirst)
{
    player.open(s_clip);
    player.open(s_silentClip);
    ASSERT_TRUE(log.waitFor([&] { return log.ready > 0; }));
    log.pumpFor(0.1);
    // Opening the second file before the first is ready leaves one ready and one metadata, both
    // from the silent clip.
    EXPECT_EQ(log.ready, 1);
    EXPECT_FALSE(log.metadata.hasAudio);
    EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "metadata"), 1);
}

} // namespace
