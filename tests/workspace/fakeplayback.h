#pragma once

#include "ui/workspace/playbackport.h"

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace veilcast::workspace::testing {

// Counts what the controller asks of the player; plays only when told to.
struct FakePlayback : PlaybackPort
{
    int steps = 0;
    // Counts processEvents calls made by the controller.
    std::atomic<int> eventRounds{0};
    bool playing = false;
    model::CensorPlanPtr plan;
    std::function<void()> wake;
    // Never set here, so upcomingSkip reports no skip unless a test assigns one. It is a member
    // because the method returns a reference.
    std::optional<model::Cue> noSkip;

    void openMedia(const std::string &path, double startMs) override
    {
        opened.push_back(path);
        openedAtMs.push_back(startMs);
    }
    std::vector<std::string> opened;
    std::vector<double> openedAtMs;
    void setPlan(model::CensorPlanPtr given) override { plan = std::move(given); }
    void setAutoSkip(bool) override {}
    void togglePlay() override { playing = !playing; }
    void cancelAutoplay() override { autoplayCancelled = true; }
    bool autoplayCancelled = false;
    void setRate(double given) override { speed = given; }
    double rate() const override { return speed; }
    double speed = 1;
    void seekMs(double ms) override { seeks.push_back(ms); }
    std::vector<double> seeks;
    void manualSkip(double) override {}
    void processEvents() override { ++eventRounds; }
    // Counting only while playing lets a test see whether the controller drove a running player.
    void step() override
    {
        if (playing)
            ++steps;
    }
    void setWakeCallback(std::function<void()> callback) override { wake = std::move(callback); }
    bool isPlaying() const override { return playing; }
    double currentTimeMs() const override { return now; }
    double durationMs() const override { return duration; }
    double now = 0;
    double duration = 10000;
    void setVolume(double given) override { volume = given; }
    void setMuted(bool given) override { muted = given; }
    double volume = 1;
    bool muted = false;
    // Fixed non-zero levels, so meters have something to show.
    std::pair<double, double> audioLevels() override { return {0.5, 0.25}; }
    std::string audioFilterType() const override { return "none"; }
    int videoWidth() const override { return 1920; }
    int videoHeight() const override { return 1080; }
    bool hasPicture() const override { return true; }
    const std::optional<model::Cue> &upcomingSkip() const override { return noSkip; }
    media::VideoFramePtr currentFrame() const override { return nullptr; }
    std::optional<Failure> failure() const override { return std::nullopt; }
};

} // namespace veilcast::workspace::testing
