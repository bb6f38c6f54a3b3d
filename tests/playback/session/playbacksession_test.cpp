#include "tests/playback/engine/mediafixtures.h"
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
    void init(media::AudioSource *) { ++inits; }
    void resumeContext() { ++resumes; }
    void setPlan(model::CensorPlanPtr plan) { plans.push_back(std::move(plan)); }
    void update(double timeMs, double volume) { updates.push_back({timeMs, volume}); }
    int inits = 0;
    int resumes = 0;
    std::vector<model::CensorPlanPtr> plans;
    std::vector<Update> updates;
};

struct Decision
{
    double targetMs;
    Cue cue;
};

struct ScriptedSkips
{
    std::optional<Decision> checkAutoSkip(double timeMs, const std::vector<Cue> &cues, bool autoSkip)
    {
        checks.emplace_back(timeMs, cues.size(), autoSkip);
        return std::exchange(next, std::nullopt);
    }
    std::optional<Cue> getApproachingSkip(double timeMs, const std::vector<Cue> &, double windowMs)
    {
        looks.emplace_back(timeMs, windowMs);
        return approaching;
    }
    std::optional<Decision> next; // handed out once
    std::optional<Cue> approaching;
    std::vector<std::tuple<double, std::size_t, bool>> checks;
    std::vector<std::pair<double, double>> looks;
};

using Session = playback::BasicPlaybackSession<RecordingAudio, ScriptedSkips>;

class PlaybackSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_clip = makeCountingClip(*s_dir, "clip.mkv", 3, 25, 25, false).string();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        session.setCues({Cue::make("a", "audio", "mute", 500, 900, "profanity", "low"),
                         Cue::make("s", "skip", "skip", 2000, 2400, "violence", "high")});
        session.openMedia(s_clip);
        ASSERT_TRUE(log.waitFor([&] {
            session.processEvents();
            return session.isPlaying();
        }));
    }

    static TempDir *s_dir;
    static std::string s_clip;
    Session session;
    EventLog log{session.player()};
};

TempDir *PlaybackSessionTest::s_dir = nullptr;
std::string PlaybackSessionTest::s_clip;

TEST_F(PlaybackSessionTest, NewMediaAttachesTheAudioEngineAndStartsWhenReady)
{
    EXPECT_EQ(session.audioEngine().inits, 1);
    EXPECT_GE(session.audioEngine().resumes, 1); // resumed before the automatic start
    EXPECT_NEAR(session.durationMs(), 3000, 50);
    EXPECT_EQ(session.videoWidth(), 64);
    EXPECT_EQ(session.videoHeight(), 48);
}

TEST_F(PlaybackSessionTest, StepReadsTheClockThenSkipsLooksAheadAndUpdatesTheSound)
{
    log.pumpFor(0.3);
    auto &audio = session.audioEngine();
    auto &skips = session.skipEngine();
    audio.updates.clear();
    session.step();
    ASSERT_EQ(skips.checks.size(), 1u);
    double t = std::get<0>(skips.checks[0]);
    EXPECT_GT(t, 200);
    EXPECT_DOUBLE_EQ(session.currentTimeMs(), t);
    EXPECT_EQ(std::get<1>(skips.checks[0]), 2u);
    EXPECT_TRUE(std::get<2>(skips.checks[0]));
    ASSERT_EQ(skips.looks.size(), 1u);
    EXPECT_EQ(skips.looks[0], std::make_pair(t, 3000.0));
    ASSERT_EQ(audio.updates.size(), 1u);
    EXPECT_DOUBLE_EQ(audio.updates[0].timeMs, t);
    EXPECT_DOUBLE_EQ(audio.updates[0].volume, 1.0);
    ASSERT_TRUE(session.plan());
    EXPECT_EQ(session.plan()->cues().size(), 2u);
    EXPECT_EQ(audio.plans.back(), session.plan());

    struct Case
    {
        std::function<void()> change;
        bool censored; // the audio engine holds the session's plan, not an empty one
        double volume;
        bool autoSkip;
    };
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
        EXPECT_EQ(std::get<1>(skips.checks.back()), 2u) << "skips always see the whole list";
        EXPECT_EQ(std::get<2>(skips.checks.back()), c.autoSkip);
    }
}

TEST_F(PlaybackSessionTest, ANewPlanReachesTheAudioEngineAtOnceButNotWhileBypassed)
{
    auto &plans = session.audioEngine().plans;
    auto plan = std::make_shared<const model::CensorPlan>(model::CensorPlan::build(
        std::vector<Cue>{Cue::make("b", "audio", "bleep", 100, 200, "profanity", "low")}));
    session.setPlan(plan);
    EXPECT_EQ(session.plan(), plan);
    EXPECT_EQ(plans.back(), plan);
    session.setAudioBypassed(true);
    EXPECT_EQ(plans.back(), nullptr);
    const std::size_t handed = plans.size();
    auto next = std::make_shared<const model::CensorPlan>(model::CensorPlan::build(std::vector<Cue>{}));
    session.setPlan(next);
    EXPECT_EQ(plans.size(), handed + 1);
    EXPECT_EQ(plans.back(), nullptr) << "bypassed: the engine keeps censoring nothing";
    session.setAudioBypassed(false);
    EXPECT_EQ(plans.back(), next);
}

TEST_F(PlaybackSessionTest, ASkipDecisionMovesPlayerAndClockButTheStepKeepsItsReading)
{
    Cue skip = session.cues()[1];
    session.skipEngine().next = Decision{2450, skip};
    session.skipEngine().approaching = skip;
    std::vector<double> jumps;
    double jumpedFrom = -1;
    session.setHooks({[&](const Cue &cue, double from, double target) {
                          EXPECT_EQ(cue.id(), "s");
                          jumpedFrom = from;
                          jumps.push_back(target);
                      },
                      {},
                      {}});
    session.step();
    double t = std::get<0>(session.skipEngine().checks.back());
    EXPECT_LT(t, 1000);
    EXPECT_DOUBLE_EQ(session.currentTimeMs(), 2450);
    EXPECT_EQ(jumps, std::vector<double>{2450});
    EXPECT_DOUBLE_EQ(jumpedFrom, t);
    EXPECT_DOUBLE_EQ(session.skipEngine().looks.back().first, t);
    EXPECT_DOUBLE_EQ(session.audioEngine().updates.back().timeMs, t);
    ASSERT_TRUE(session.upcomingSkip());
    EXPECT_EQ(session.upcomingSkip()->id(), "s");
    ASSERT_TRUE(log.waitFor([&] { return session.player().position() >= 2.45; }, 2));
    EXPECT_LT(session.player().position(), 2.7);
}

TEST_F(PlaybackSessionTest, PausedNoStepRunsButSeeksStillReachTheSound)
{
    session.togglePlay();
    EXPECT_FALSE(session.isPlaying());
    auto checks = session.skipEngine().checks.size();
    session.step();
    EXPECT_EQ(session.skipEngine().checks.size(), checks);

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
