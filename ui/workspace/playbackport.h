#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/cue.h"
#include "ui/playback/engine/videoframe.h"
#include "ui/playback/overlays/playererror.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veilcast::workspace {

// What the studio controller needs from the playback session: the player, the clock, the
// censor engines and the playback step. One thread (the UI thread).
class PlaybackPort
{
public:
    virtual ~PlaybackPort() = default;

    // Makes the media current; it starts as soon as it can play.
    virtual void openMedia(const std::string &path, double startMs = 0) = 0;
    // The compiled document with the family filter: what the player and the sound apply.
    virtual void setPlan(model::CensorPlanPtr plan) = 0;
    virtual void setAutoSkip(bool on) = 0;

    virtual void togglePlay() = 0;
    // The media opened last does not start by itself after all (a resume question waits).
    virtual void cancelAutoplay() = 0;
    virtual void setRate(double rate) = 0; // 0.5 to 2, the pitch kept
    virtual double rate() const = 0;
    virtual void seekMs(double timeMs) = 0;
    // The user's volume 0..1 and mute; muted, the censored sound gets 0 and the volume stays.
    virtual void setVolume(double volume) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void manualSkip(double timeMs) = 0;

    // Delivers the player's notifications, then runs one playback step (while playing).
    virtual void processEvents() = 0;
    virtual void step() = 0;
    // Called from any thread when notifications wait.
    virtual void setWakeCallback(std::function<void()> wake) = 0;

    virtual bool isPlaying() const = 0;
    virtual double currentTimeMs() const = 0;
    virtual double durationMs() const = 0;
    virtual int videoWidth() const = 0;
    virtual int videoHeight() const = 0;
    // Whether the opened media has a picture at all (sound alone has none to wait for).
    virtual bool hasPicture() const = 0;
    virtual const std::optional<model::Cue> &upcomingSkip() const = 0;
    virtual media::VideoFramePtr currentFrame() const = 0;
    // What the level meter shows: the left and right levels 0..1 of the sound going out, and the
    // censor filter applied at the time heard ("none", "mute", "bleep" or "duck").
    virtual std::pair<double, double> audioLevels() = 0;
    virtual std::string audioFilterType() const = 0;

    struct Failure
    {
        playback::PlayerErrorKind kind = playback::PlayerErrorKind::Other;
        std::string codec;
    };
    virtual std::optional<Failure> failure() const = 0;
};

} // namespace veilcast::workspace
