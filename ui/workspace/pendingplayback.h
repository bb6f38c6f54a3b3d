#pragma once

#include "ui/workspace/playbackport.h"

#include <optional>
#include <string>

namespace veilcast::workspace {

// The controller's player while the media engine is still loading: nothing plays, and what the
// studio asks of the player (the media to open, where to start, the plan, the sound settings) is
// kept to be handed to the real player when it arrives.
class PendingPlayback : public PlaybackPort
{
public:
    // Gives the real player every request kept so far, the media last.
    void handTo(PlaybackPort &player) const;
    // The media waiting to be opened, if any.
    const std::optional<std::string> &mediaPath() const { return m_path; }

    void openMedia(const std::string &path, double startMs = 0) override;
    void setPlan(model::CensorPlanPtr plan) override { m_plan = std::move(plan); }
    void setAutoSkip(bool on) override { m_autoSkip = on; }
    void togglePlay() override { m_autoplay = !m_autoplay; }
    void cancelAutoplay() override { m_autoplay = false; }
    void setRate(double rate) override { m_rate = rate; }
    double rate() const override { return m_rate; }
    void seekMs(double timeMs) override { m_startMs = timeMs; }
    void setVolume(double volume) override { m_volume = volume; }
    void setMuted(bool muted) override { m_muted = muted; }
    void manualSkip(double) override {}

    void processEvents() override {}
    void step() override {}
    void setWakeCallback(std::function<void()>) override {}

    bool isPlaying() const override { return false; }
    double currentTimeMs() const override { return m_startMs; }
    double durationMs() const override { return 0; }
    int videoWidth() const override { return 0; }
    int videoHeight() const override { return 0; }
    bool hasPicture() const override { return false; }
    const std::optional<model::Cue> &upcomingSkip() const override { return m_noSkip; }
    media::VideoFramePtr currentFrame() const override { return nullptr; }
    std::pair<double, double> audioLevels() override { return {0, 0}; }
    std::string audioFilterType() const override { return "none"; }
    std::optional<Failure> failure() const override { return std::nullopt; }

private:
    std::optional<std::string> m_path;
    double m_startMs = 0;
    bool m_autoplay = true;
    model::CensorPlanPtr m_plan;
    std::optional<bool> m_autoSkip;
    std::optional<double> m_volume;
    std::optional<bool> m_muted;
    double m_rate = 1;
    std::optional<model::Cue> m_noSkip;
};

} // namespace veilcast::workspace
