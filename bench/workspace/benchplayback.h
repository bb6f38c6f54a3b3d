/*
 * A PlaybackPort that stands still: its position, duration, picture size and frame are fixed at
 * construction. Every command that would open media, seek, play or change the sound is ignored,
 * and only setPlan keeps what it is given.
 */
#pragma once

#include "ui/workspace/playbackport.h"

#include <memory>
#include <optional>
#include <string>

namespace veilcast::bench {

// A paused player standing at `timeMs` with one 1080p picture: the controller's figures are
// wanted without the decoder threads, and the viewport still has a real frame to mask and draw.
class BenchPlayback : public workspace::PlaybackPort
{
public:
    explicit BenchPlayback(double timeMs);

    void openMedia(const std::string &, double) override {}
    void setPlan(model::CensorPlanPtr plan) override { m_plan = std::move(plan); }
    void setAutoSkip(bool) override {}
    void togglePlay() override {}
    void cancelAutoplay() override {}
    void setRate(double) override {}
    double rate() const override { return 1; }
    void seekMs(double) override {}
    void setVolume(double) override {}
    void setMuted(bool) override {}
    void manualSkip(double) override {}
    void processEvents() override {}
    void step() override {}
    void setWakeCallback(std::function<void()>) override {}
    bool isPlaying() const override { return false; }
    // seekMs is ignored, so this stays at the construction time for the whole life of the object.
    double currentTimeMs() const override { return m_timeMs; }
    // Two hours, the same value as kFilmMs in the benchmark document.
    double durationMs() const override { return 2 * 3600 * 1000.0; }
    // Taken from the frame, so 1920 × 1080 for the frame built in the constructor.
    int videoWidth() const override { return m_frame->width; }
    int videoHeight() const override { return m_frame->height; }
    bool hasPicture() const override { return true; }
    // Returns a reference to a member that stays empty, so callers can hold it for as long as this
    // object lives.
    const std::optional<model::Cue> &upcomingSkip() const override { return m_noSkip; }
    media::VideoFramePtr currentFrame() const override { return m_frame; }
    std::pair<double, double> audioLevels() override { return {0, 0}; }
    std::string audioFilterType() const override { return "none"; }
    std::optional<Failure> failure() const override { return std::nullopt; }

private:
    double m_timeMs;
    media::VideoFramePtr m_frame;
    model::CensorPlanPtr m_plan;
    std::optional<model::Cue> m_noSkip;
};

} // namespace veilcast::bench
