// The controller before and after the media engine arrives: what was asked of the player while
// it loaded reaches the engine's player, the previews and the waveform start then, and a demo
// that has to be made waits for the engine's encoder.
#include "fakeplayback.h"
#include "tests/support/eventloop.h"
#include "tests/support/tempdir.h"
#include "ui/workspace/studiocontroller.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::testsupport::TempDir;
using veilcast::testsupport::waitUntil;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Writes each source path into a log owned by the test's engine, so the log can still be read once
// the controller owns this object.
struct FakePreviews : FramePreviews
{
    std::vector<std::string> *sources;
    explicit FakePreviews(std::vector<std::string> *log)
        : sources(log)
    {}
    void setSource(const std::string &path) override { sources->push_back(path); }
    void setWakeCallback(std::function<void()>) override {}
    void processEvents() override {}
    void requestFrame(double, std::shared_ptr<media::FrameSurface>, std::function<void()>) override {}
};

// Logs each path it starts on and returns an empty live waveform, which makes the controller's
// waveform() non-null.
struct FakeWaveforms : WaveformDecoding
{
    std::vector<std::string> *started;
    explicit FakeWaveforms(std::vector<std::string> *log)
        : started(log)
    {}
    std::shared_ptr<const timeline::LiveWaveform> start(const std::string &path) override
    {
        started->push_back(path);
        return std::make_shared<timeline::LiveWaveform>();
    }
    void cancel() override {}
};

// Hands out one stand-in player and records what the controller asks of the engine.
struct FakeEngine : MediaEngine
{
    // The single player is handed over on the first call. made keeps a raw pointer to it, because
    // ownership moves to the controller.
    std::unique_ptr<FakePlayback> player = std::make_unique<FakePlayback>();
    FakePlayback *made = nullptr;
    std::vector<std::string> previewSources;
    std::vector<std::string> waveforms;
    std::atomic<int> demosWritten{0};

    std::unique_ptr<PlaybackPort> makePlayback() override
    {
        made = player.get();
        return std::move(player);
    }
    std::unique_ptr<FramePreviews> makeFramePreviews() override
    {
        return std::make_unique<FakePreviews>(&previewSources);
    }
    std::unique_ptr<WaveformDecoding> makeWaveformDecoding() override
    {
        return std::make_unique<FakeWaveforms>(&waveforms);
    }
    // Writes a small file at the path, so the controller has something to open once it is done.
    Status writeDemoVideo(const std::string &path, double, const std::atomic<bool> *) override
    {
        ++demosWritten;
        std::ofstream(path) << "a demo";
        return ok();
    }
    render::RenderFunction renderFunction() override { return {}; }
    Result<std::vector<double>> scanShotCuts(const std::string &, std::stop_token, Progress) override
    {
        ++cutScans; // on the scan's worker thread
        return std::vector<double>{};
    }
    std::atomic<int> cutScans{0};
    // Always fails, since no test here tracks a region.
    Result<assist::TrackResult> trackRegion(const std::string &, const model::MaskBox &, double, double,
                                            std::stop_token, Progress) override
    {
        return fail("not tracked");
    }
    MediaDiagnostics diagnose(const QString &) override { return {}; }
};

TEST(EngineArrival, MediaOpenedWhileTheEngineLoadsPlaysOnItsPlayerWithTheSettingsMadeMeanwhile)
{
    // With a null player, the controller starts with no engine player. Media and settings given
    // before the engine arrives are kept for it.
    StudioController controller(nullptr);
    controller.openMedia(QStringLiteral("/films/Movie.mp4"));
    controller.onVolumeChange(0.4);
    controller.onToggleMute();
    controller.onPlaybackRateChange(1.5);
    EXPECT_FALSE(controller.playback().isPlaying());
    EXPECT_EQ(controller.mediaSource(), QStringLiteral("/films/Movie.mp4"));
    EXPECT_FALSE(controller.waveform()); // nothing decodes without the engine

    FakeEngine engine;
    // Attaching makes the engine's player and replays the opened media and the volume, mute, rate,
    // plan and wake callback onto it. It also starts the previews and the waveform for the current
    // media.
    controller.attachEngine(engine);
    ASSERT_TRUE(engine.made);
    EXPECT_EQ(&controller.playback(), engine.made);
    EXPECT_EQ(engine.made->opened, std::vector<std::string>{"/films/Movie.mp4"});
    EXPECT_FALSE(engine.made->autoplayCancelled);
    EXPECT_DOUBLE_EQ(engine.made->volume, 0.4);
    EXPECT_TRUE(engine.made->muted);
    EXPECT_DOUBLE_EQ(engine.made->speed, 1.5);
    EXPECT_EQ(engine.made->plan, controller.plan());
    EXPECT_TRUE(engine.made->wake); // the controller hears the new player
    EXPECT_EQ(engine.previewSources, std::vector<std::string>{"/films/Movie.mp4"});
    EXPECT_EQ(engine.waveforms, std::vector<std::string>{"/films/Movie.mp4"});
    EXPECT_TRUE(controller.waveform());
    // The shot cuts wait for the studio: a film only watched needs no cut marks.
    testsupport::runEventsFor(50);
    EXPECT_EQ(engine.cutScans, 0);
    controller.onSetMode("studio");
    EXPECT_TRUE(waitUntil([&] { return engine.cutScans == 1; }));

    // Later media goes straight to the engine.
    controller.openMedia(QStringLiteral("/films/Other.mp4"));
    EXPECT_EQ(engine.made->opened.back(), "/films/Other.mp4");
    EXPECT_EQ(engine.previewSources.back(), "/films/Other.mp4");
    EXPECT_EQ(engine.waveforms.back(), "/films/Other.mp4");
}

TEST(EngineArrival, AGivenPlayerIsKeptAndNothingOpensTwice)
{
    // The test keeps a reference to the player because ownership moves into the controller.
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &given = *owned;
    StudioController controller(std::move(owned));
    controller.openMedia(QStringLiteral("/films/Movie.mp4"));
    FakeEngine engine;
    controller.attachEngine(engine);
    // A controller that already has a player never asks the engine for one. Its media is not
    // opened a second time, but the waveform still starts.
    EXPECT_FALSE(engine.made);
    EXPECT_EQ(&controller.playback(), &given);
    EXPECT_EQ(given.opened.size(), 1u);
    EXPECT_EQ(engine.waveforms, std::vector<std::string>{"/films/Movie.mp4"});
}

TEST(EngineArrival, ADemoThatMustBeMadeWaitsForTheEnginesEncoder)
{
    TempDir dir;
    const QString demo = QString::fromStdString((dir.path() / "demo-45s.mkv").string());
    StudioController controller(nullptr);
    controller.setDemoVideoPath(demo);
    // Loading the demo before the engine exists leaves no media source, since the demo cannot be
    // written yet.
    controller.onLoadDemo();
    EXPECT_TRUE(controller.mediaSource().isEmpty());

    FakeEngine engine;
    controller.attachEngine(engine);
    // Once the engine is attached, the demo is written once and then opened. This happens
    // asynchronously, hence waitUntil.
    ASSERT_TRUE(waitUntil([&] { return controller.mediaSource() == demo; }));
    EXPECT_EQ(engine.demosWritten, 1);
    EXPECT_EQ(engine.made->opened, std::vector<std::string>{demo.toStdString()});
    EXPECT_TRUE(engine.waveforms.empty()); // the demo's sound is summarised, not decoded
}

TEST(EngineArrival, TheRenderFailsReadablyWhileTheEngineLoads)
{
    StudioController controller(nullptr);
    // The call is made before any engine is attached.
    auto result = controller.renderFunction()({}, model::CensorPlan(), {});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The media engine is still loading; try again in a moment.");
}

} // namespace
