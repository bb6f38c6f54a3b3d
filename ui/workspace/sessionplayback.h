/*
 * Wraps one playback session, owned by value, behind the controller's port. Most calls are
 * forwarded one to one and use the session's own names, such as the playback rate or the seek. The
 * volume, mute, levels and failure need conversions and live in the source file. The wake callback
 * and picture check reach into the session's player, and the levels and filter type come from its
 * audio engine, so everything the controller sees comes from this single session.
 */
#pragma once

#include "ui/playback/session/playbacksession.h"
#include "ui/workspace/playbackport.h"

namespace veilcast::workspace {

// The studio's playback: the media engine's playback session (player, sound output, censor
// engines and the playback step) behind the controller's port.
class SessionPlayback : public PlaybackPort
{
public:
    SessionPlayback();
    ~SessionPlayback() override;

    void openMedia(const std::string &path, double startMs = 0) override;
    void setPlan(model::CensorPlanPtr plan) override { m_session.setPlan(std::move(plan)); }
    void setAutoSkip(bool on) override { m_session.setAutoSkip(on); }

    void togglePlay() override { m_session.togglePlay(); }
    void cancelAutoplay() override { m_session.cancelAutoplay(); }
    void setRate(double rate) override { m_session.setPlaybackRate(rate); }
    double rate() const override { return m_session.playbackRate(); }
    void seekMs(double timeMs) override { m_session.seekMs(timeMs); }
    // Keeps the current mute while changing the volume; defined in the source file.
    void setVolume(double volume) override;
    // Flips the session's mute only when it differs from `muted`.
    void setMuted(bool muted) override;
    void manualSkip(double timeMs) override { m_session.manualSkip(timeMs); }

    void processEvents() override { m_session.processEvents(); }
    void step() override { m_session.step(); }
    void setWakeCallback(std::function<void()> wake) override
    {
        // Set on the session's player, since that is where notifications from other threads come
        // from.
        m_session.player().setWakeCallback(std::move(wake));
    }

    bool isPlaying() const override { return m_session.isPlaying(); }
    double currentTimeMs() const override { return m_session.currentTimeMs(); }
    double durationMs() const override { return m_session.durationMs(); }
    int videoWidth() const override { return m_session.videoWidth(); }
    int videoHeight() const override { return m_session.videoHeight(); }
    // Read from the opened media's metadata: a file with sound alone reports no video, so there is
    // no picture to wait for.
    bool hasPicture() const override { return m_session.player().metadata().hasVideo; }
    const std::optional<model::Cue> &upcomingSkip() const override { return m_session.upcomingSkip(); }
    media::VideoFramePtr currentFrame() const override { return m_session.currentFrame(); }
    std::optional<Failure> failure() const override;
    std::pair<double, double> audioLevels() override;
    std::string audioFilterType() const override { return m_session.audioEngine().getActiveFilterType(); }

private:
    // Created and destroyed with this object; every method above reaches the player, sound and
    // censor engines through it.
    playback::PlaybackSession m_session;
};

} // namespace veilcast::workspace
