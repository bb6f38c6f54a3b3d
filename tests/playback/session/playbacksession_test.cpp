/*
 * Drives BasicPlaybackSession with a real player on a generated clip, but with a recording audio
 * engine and a scripted skip engine, so each test sees exactly what the session handed to them.
 * The suite makes the clip once. Each test's SetUp gives the session a mute cue and a skip cue,
 * opens the clip and pumps events until playback starts. The tests then step, seek, toggle and set
 * values and check the recorded calls: plan hand-off, volume, look-ahead, announced jumps, pausing
 * and the end of the media.
 */
#include "tests/playback/engine/mediafixtures.h"
#include "ui/playback/censor/autoskipengine.h"
#include "ui/playback/session/basicplaybacksession.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace veilcast;
using namespace veilcast::testsupport;
using model::Cue;

namespace {

// Collaborators that record how the session drives them.
struct RecordingAudio
{
    struct Update
    {
        double timeMs;
        double volume;
    };
    // Counts each time the session attaches the engine to an audio source.
    void init(media::AudioSource *) { ++inits; }
    void resumeContext() { ++resumes; }
    // Every hand-off is kept, null included, so plans.back() is the engine's current plan.
    void setPlan(model::CensorPlanPtr plan) { plans.push_back(std::move(plan)); }
    // Each update is kept with the time and volume the session passed.
    void update(double timeMs, double volume) { updates.push_back({timeMs, volume}); }
    int inits = 0;
    int resumes = 0;
    std::vector<model::CensorPlanPtr> plans;
    std::vector<Update> updates;
};

// Records the player's jumps and answers the look-ahead from a script.
struct ScriptedSkips
{
    struct Jump
    {
        double fromMs;
        double targetMs;
        std::size_t cueIndex;
    };
    // Records every jump the player reports. When quiet, it returns nullopt so the session
    // announces nothing; otherwise it returns the player's own target and cue index.
    std::optional<playback::SkipDecision> checkAutoSkip(double fromMs, double targetMs, std::size_t cueIndex)
    {
        jumps.push_back({fromMs, targetMs, cueIndex});
        if (quiet)
            return std::nullopt;
        return playback::SkipDecision{targetMs, cueIndex};
    }
    // Records the time and window of each look-ahead. It returns the scripted cue only while the
    // index lies inside the plan, otherwise null.
    const model::PlannedCue *getApproachingSkip(double timeMs, const model::CensorPlan &plan, double windowMs)
    {
        looks.emplace_back(timeMs, windowMs);
        return approaching && *approaching < plan.cues().size() ? &plan.cues()[*approaching] : nullptr;
    }
    bool quiet = false;                     // announce no jump
    std::optional<std::size_t> approaching; // index of the cue announced as coming up
    std::vector<Jump> jumps;
    std::vector<std::pair<double, double>> looks;
};

using Session = playback::BasicPlaybackSession<RecordingAudio, ScriptedSkips>;

class PlaybackSessionTest : public ::testing::Test
{
protected:
    // The clip is made once for the whole suite, since every test opens the same file.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_clip = makeCountingClip(*s_dir, "clip.mkv", 3, 25, 25, false).string();
    }
    static void TearDownTestSuite()
    {
        // Deleting the directory object ends the suite's temporary directory.
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        // A mute from 500 to 900 ms and a skip from 2000 to 2400 ms, given before the media opens,
        // so every test starts with this plan.
        session.setCues({Cue::make("a", "audio", "mute", 500, 900, "profanity", "low"),
                         Cue::make("s", "skip", "skip", 2000, 2400, "violence", "high")});
        session.openMedia(s_clip);
        // processEvents runs inside the wait so the player's news is delivered, until playback has
        // started.
        ASSERT_TRUE(log.waitFor([&] {
            session.processEvents();
            return session.isPlaying();
        }));
    }

    static TempDir *s_dir;
    static std::string s_clip;
    Session session;
    // Members are built in declaration order, so session must come before the log that watches its
    // player.
    EventLog log{session.player()};
};

TempDir *PlaybackSessionTest::s_dir = nullptr;
std::string PlaybackSessionTest::s_clip;

TEST_F(PlaybackSessionTest, NewMediaAttachesTheAudioEngineAndStartsWhenReady)
{
    // One init for the one media opened; the context is resumed at least once before playback
    // starts.
    EXPECT_EQ(session.audioEngine().inits, 1);
    EXPECT_GE(session.audioEngine().resumes, 1); // resumed before the automatic start
    EXPECT_NEAR(session.durationMs(), 3000, 50);
    EXPECT_EQ(session.videoWidth(), 64);
    EXPECT_EQ(session.videoHeight(), 48);
}

TEST_F(PlaybackSessionTest, StepReadsTheClockThenLooksAheadAndUpdatesTheSound)
{
    // Playing for 0.3 s puts the clock past 200 ms before the step.
    log.pumpFor(0.3);
    auto &audio = session.audioEngine();
    auto &skips = session.skipEngine();
    audio.updates.clear();
    skips.looks.clear();
    // Index 1 is the skip cue in the plan built from SetUp's cues.
    skips.approaching = 1;
    // One step reads the clock once, looks ahead 3000 ms from that time and updates the audio with
    // the same time, so all three agree.
    session.step();
    ASSERT_EQ(skips.looks.size(), 1u);
    double t = skips.looks[0].first;
    EXPECT_GT(t, 200);
    EXPECT_DOUBLE_EQ(session.currentTimeMs(), t);
    EXPECT_DOUBLE_EQ(skips.looks[0].second, 3000.0);
    ASSERT_TRUE(session.upcomingSkip());
    EXPECT_EQ(session.upcomingSkip()->id(), "s");
    EXPECT_EQ(session.upcomingSkip()->severity(), "high") << "the document's own cue";
    ASSERT_EQ(audio.updates.size(), 1u);
    EXPECT_DOUBLE_EQ(audio.updates[0].timeMs, t);
    EXPECT_DOUBLE_EQ(audio.updates[0].volume, 1.0);
    ASSERT_TRUE(session.plan());
    EXPECT_EQ(session.plan()->cues().size(), 2u);
    EXPECT_EQ(audio.plans.back(), session.plan());
    skips.approaching.reset();
    session.step();
    EXPECT_FALSE(session.upcomingSkip());

    struct Case
    {
        std::function<void()> change;
        bool censored; // the audio engine holds the session's plan, not an empty one
        double volume;
        bool autoSkip;
    };
    // The cases run in order on one session, each starting from the state the last one left.
    // Bypassing hands the engine null instead of the plan, the mute sends volume 0, and the
    // auto-skip flag is passed on to the player.
    std::vector<Case> cases{
        {[&] { session.toggleMute(); }, true, 0.0, true},
        {[&] { session.setVolume(0.4); }, true, 0.4, true}, // a new volume ends the mute
        {[&] { session.setAudioBypassed(true); }, false, 0.4, true},
        {[&] { session.setAutoSkip(false); }, false, 0.4, false},
        {[&] { session.setAudioBypassed(false); }, true, 0.4, false},
    };
    for (const Case &c : cases) {
        c.change();
        session.step();
        EXPECT_EQ(audio.plans.back(), c.censored ? session.plan() : nullptr);
        EXPECT_DOUBLE_EQ(audio.updates.back().volume, c.volume);
        EXPECT_EQ(session.player().autoSkip(), c.autoSkip);
    }
}

TEST_F(PlaybackSessionTest, ANewPlanReachesTheAudioEngineAtOnceButNotWhileBypassed)
{
    auto &plans = session.audioEngine().plans;
    auto plan = std::make_shared<const model::CensorPlan>(model::CensorPlan::build(
        std::vector<Cue>{Cue::make("b", "audio", "bleep", 100, 200, "profanity", "low")}));
    // A new plan reaches the engine at once, without waiting for a step.
    session.setPlan(plan);
    EXPECT_EQ(session.plan(), plan);
    EXPECT_EQ(plans.back(), plan);
    session.setAudioBypassed(true);
    EXPECT_EQ(plans.back(), nullptr);
    const std::size_t handed = plans.size();
    auto next = std::make_shared<const model::CensorPlan>(model::CensorPlan::build(std::vector<Cue>{}));
    // While bypassed, a new plan still causes a hand-off, but of null. Leaving bypass hands over
    // the latest plan.
    session.setPlan(next);
    EXPECT_EQ(plans.size(), handed + 1);
    EXPECT_EQ(plans.back(), nullptr) << "bypassed: the engine keeps censoring nothing";
    session.setAudioBypassed(false);
    EXPECT_EQ(plans.back(), next);
}

TEST_F(PlaybackSessionTest, ThePlayersJumpsAreAnnouncedWithTheDocumentCue)
{
    ASSERT_EQ(session.plan()->skipRanges().size(), 1u);
    std::vector<std::tuple<std::string, double, double>> told;
    // The first hook gets each announced jump with the document's cue; the second fires at the end
    // of the media.
    session.setHooks(
        {[&](const Cue &cue, double from, double target) { told.emplace_back(cue.id(), from, target); },
         {},
         {}});
    session.seekMs(1800);
    // Stepping from 1800 ms until past 2.6 s carries playback through the skip range.
    ASSERT_TRUE(log.waitFor(
        [&] {
            session.step();
            return session.player().position() > 2.6;
        },
        3));
    // The player jumped from the skip's start to 50 ms after its end, once; the step never seeks.
    ASSERT_EQ(session.skipEngine().jumps.size(), 1u);
    EXPECT_DOUBLE_EQ(session.skipEngine().jumps[0].fromMs, 2000);
    // The target is 50 ms past the skip's end: 2400 + 50.
    EXPECT_DOUBLE_EQ(session.skipEngine().jumps[0].targetMs, 2450);
    EXPECT_EQ(session.skipEngine().jumps[0].cueIndex, 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_tuple(std::string("s"), 2000.0, 2450.0));

    // A jump the engine does not announce reaches no hook; seeking into the skip jumps at once.
    session.skipEngine().quiet = true;
    // Seeking into the skip makes the player jump from the seek point. The jump is recorded only
    // once events are processed, and because the engine is quiet no hook is told.
    session.seekMs(2100);
    EXPECT_EQ(session.skipEngine().jumps.size(), 1u) << "told when the player's news is delivered";
    ASSERT_TRUE(log.waitFor([&] { return session.skipEngine().jumps.size() == 2; }, 2));
    EXPECT_DOUBLE_EQ(session.skipEngine().jumps[1].fromMs, 2100);
    EXPECT_DOUBLE_EQ(session.skipEngine().jumps[1].targetMs, 2450);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(PlaybackSessionTest, PausedNoStepRunsButSeeksStillReachTheSound)
{
    session.togglePlay();
    EXPECT_FALSE(session.isPlaying());
    auto looks = session.skipEngine().looks.size();
    // While paused, a step does no look-ahead.
    session.step();
    EXPECT_EQ(session.skipEngine().looks.size(), looks);

    // A seek while paused still updates the sound at exactly the sought time. Seeks are clamped to
    // zero and to the duration.
    session.seekMs(1500);
    ASSERT_TRUE(log.waitFor([&] {
        return !session.audioEngine().updates.empty() && session.audioEngine().updates.back().timeMs == 1500;
    }));
    EXPECT_DOUBLE_EQ(session.currentTimeMs(), 1500);
    session.seekMs(-20);
    EXPECT_DOUBLE_EQ(session.currentTimeMs(), 0);
    session.seekMs(1e9);
    EXPECT_NEAR(session.currentTimeMs(), 3000, 50);
}

TEST_F(PlaybackSessionTest, TheEndStopsPlaying)
{
    bool ended = false;
    session.setHooks({{}, [&] { ended = true; }, {}});
    // Seeking near the end and stepping must fire the end hook, after which the session is no
    // longer playing.
    session.seekMs(2800);
    ASSERT_TRUE(log.waitFor(
        [&] {
            session.step();
            return ended;
        },
        3));
    EXPECT_FALSE(session.isPlaying());
}

} // namespace
