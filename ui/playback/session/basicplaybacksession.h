#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/cue.h"
#include "ui/playback/engine/player.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veilcast::playback {

// What the studio is told about the session beyond the values it can read back.
struct SessionHooks
{
    // After the player jumped over a skip from `fromMs` (where the skip starts, or where a seek or
    // play inside it would have started) to `targetMs`.
    std::function<void(const model::Cue &cue, double fromMs, double targetMs)> onAutoSkip;
    std::function<void()> onEnded;
    std::function<void(const media::PlayerError &)> onError;
};

// The headless playback core the studio controller wraps: the censor plan and the cue list it was
// built from, the player, the studio clock, the audio censor engine and the auto-skip engine, and
// the playback step run on every display refresh while playing. One thread (the UI thread); no
// locks.
//
// `AudioEngine` offers init(AudioSource *), resumeContext(), setPlan(plan), update(timeMs, volume):
// it censors the sound on the audio thread from the plan it was given, so the step only tells it
// the time heard and the volume. The player enforces the skips on media time; the session
// announces its jumps and keeps the approaching skip. `SkipEngine` offers checkAutoSkip(fromMs,
// targetMs, cueIndex) -> optional decision {targetMs, cueIndex} for each jump of the player, and
// getApproachingSkip(timeMs, plan, windowMs) -> the planned cue or null.
template<typename AudioEngine, typename SkipEngine> class BasicPlaybackSession : private media::PlayerListener
{
public:
    static constexpr double kApproachWindowMs = 3000;

    // The audio engine is built from `audioArgs` (its output device, for the studio's engine).
    template<typename... AudioArgs>
    explicit BasicPlaybackSession(media::PlayerOptions options = {}, AudioArgs &&...audioArgs)
        : m_player(options)
        , m_audio(std::forward<AudioArgs>(audioArgs)...)
    {
        m_player.addListener(this);
    }
    ~BasicPlaybackSession() override { m_player.removeListener(this); }
    BasicPlaybackSession(const BasicPlaybackSession &) = delete;
    BasicPlaybackSession &operator=(const BasicPlaybackSession &) = delete;

    media::Player &player() { return m_player; }
    const media::Player &player() const { return m_player; }
    AudioEngine &audioEngine() { return m_audio; }
    const AudioEngine &audioEngine() const { return m_audio; }
    SkipEngine &skipEngine() { return m_skips; }
    void setHooks(SessionHooks hooks) { m_hooks = std::move(hooks); }

    // Delivers the player's notifications (call when the player wakes the owner, or each refresh).
    void processEvents() { m_player.processEvents(); }

    // ---- media and document ----

    // Makes `path` the playing media: the audio engine attaches, the clock goes to `startMs`
    // (0 for newly opened media) and the media starts as soon as it can play.
    void openMedia(const std::string &path, double startMs = 0)
    {
        m_player.open(path);
        m_audio.init(&m_player.audioSource());
        if (startMs > 0 && std::isfinite(startMs))
            m_player.seek(startMs / 1000);
        m_durationMs = 0;
        m_currentTimeMs = std::max(0.0, startMs);
        m_isPlaying = false;
        m_upcomingSkip.reset();
        m_error.reset();
        m_autoplayPending = true;
    }
    // The compiled document: the player enforces its skips at once, the audio engine applies it
    // from the next rendered frame on.
    void setPlan(model::CensorPlanPtr plan)
    {
        m_plan = plan ? std::move(plan) : std::make_shared<const model::CensorPlan>();
        m_player.setPlan(m_plan);
        m_audio.setPlan(audioPlan());
    }
    const model::CensorPlanPtr &plan() const { return m_plan; }
    // A cue list, compiled into a plan here; its cues are what the studio is told of.
    void setCues(std::vector<model::Cue> cues)
    {
        m_cues = std::move(cues);
        setPlan(std::make_shared<const model::CensorPlan>(model::CensorPlan::build(m_cues)));
    }
    const std::vector<model::Cue> &cues() const { return m_cues; }

    // ---- settings ----

    void setAutoSkip(bool on) { m_player.setAutoSkip(on); }
    bool autoSkip() const { return m_player.autoSkip(); }
    // The timeline's audio track bypass: the audio engine then gets an empty plan.
    void setAudioBypassed(bool bypassed)
    {
        if (bypassed == m_audioBypassed)
            return;
        m_audioBypassed = bypassed;
        m_audio.setPlan(audioPlan());
    }
    bool audioBypassed() const { return m_audioBypassed; }

    // ---- transport ----

    void togglePlay()
    {
        m_audio.resumeContext();
        if (m_player.paused()) {
            if (m_player.play())
                m_isPlaying = true;
        } else {
            m_player.pause();
            m_isPlaying = false;
        }
    }
    void cancelAutoplay() { m_autoplayPending = false; }
    void seekMs(double timeMs)
    {
        if (!std::isfinite(timeMs))
            return;
        timeMs = std::clamp(timeMs, 0.0, std::max(0.0, m_durationMs));
        m_player.seek(timeMs / 1000);
        m_currentTimeMs = timeMs;
    }
    void manualSkip(double timeMs) { seekMs(timeMs); }
    void setPlaybackRate(double rate)
    {
        m_rate = rate;
        m_player.setRate(rate);
    }
    // The user's volume reaches the sound through the audio engine's programme gain; the player's
    // own gain stays at 1 so the two are not multiplied.
    void setVolume(double volume)
    {
        m_volume = std::clamp(volume, 0.0, 1.0);
        m_muted = false;
    }
    void toggleMute() { m_muted = !m_muted; }

    // ---- the playback step: once per display refresh while playing ----

    void step()
    {
        if (!m_isPlaying || m_player.paused() || m_player.ended())
            return;
        const double t = m_player.position() * 1000;
        m_currentTimeMs = t;
        const model::PlannedCue *upcoming = m_skips.getApproachingSkip(t, *m_plan, kApproachWindowMs);
        m_upcomingSkip = upcoming ? std::optional<model::Cue>(documentCue(upcoming->index)) : std::nullopt;
        updateAudio(t);
    }

    // ---- state for the views ----

    bool isPlaying() const { return m_isPlaying; }
    double currentTimeMs() const { return m_currentTimeMs; }
    double durationMs() const { return m_durationMs; }
    int videoWidth() const { return m_videoWidth; }
    int videoHeight() const { return m_videoHeight; }
    double volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    double playbackRate() const { return m_rate; }
    const std::optional<model::Cue> &upcomingSkip() const { return m_upcomingSkip; }
    const std::optional<media::PlayerError> &error() const { return m_error; }
    media::VideoFramePtr currentFrame() const { return m_player.currentFrame(); }

private:
    // The document's own cue behind a planned one: from the cue list when the plan was built from
    // it, otherwise rebuilt from what the plan holds.
    model::Cue documentCue(std::size_t index) const
    {
        const model::PlannedCue &planned = m_plan->cues().at(index);
        if (index < m_cues.size() && m_cues[index].id() == planned.id)
            return m_cues[index];
        model::Json json
            = {{"id", planned.id},           {"type", planned.typeName}, {"action", planned.actionName},
               {"startMs", planned.startMs}, {"endMs", planned.endMs},   {"category", planned.category}};
        if (planned.label)
            json["label"] = *planned.label;
        if (planned.reason)
            json["reason"] = *planned.reason;
        if (!planned.enabled)
            json["enabled"] = false;
        return model::Cue(std::move(json));
    }

    model::CensorPlanPtr audioPlan() const { return m_audioBypassed ? nullptr : m_plan; }
    void updateAudio(double timeMs) { m_audio.update(timeMs, m_muted ? 0.0 : m_volume); }

    void takeMetadata(double durationSeconds, int width, int height)
    {
        if (width > 0 && height > 0) {
            m_videoWidth = width;
            m_videoHeight = height;
        }
        if (std::isfinite(durationSeconds) && durationSeconds > 0)
            m_durationMs = durationSeconds * 1000;
    }

    void onMetadata(const media::MediaMetadata &metadata) override
    {
        takeMetadata(metadata.durationSeconds, metadata.width, metadata.height);
    }
    void onDurationChange(double seconds) override
    {
        takeMetadata(seconds, m_player.videoWidth(), m_player.videoHeight());
    }
    void onReady() override
    {
        takeMetadata(m_player.duration(), m_player.videoWidth(), m_player.videoHeight());
        if (m_autoplayPending) {
            m_autoplayPending = false;
            m_audio.resumeContext();
            if (m_player.play())
                m_isPlaying = true;
        }
    }
    void onPosition(double seconds) override
    {
        m_currentTimeMs = seconds * 1000;
        updateAudio(m_currentTimeMs);
    }
    void onSkip(const media::SkipJump &jump) override
    {
        const double fromMs = jump.fromSeconds * 1000;
        const double targetMs = jump.landingSeconds * 1000;
        m_currentTimeMs = m_durationMs > 0 ? std::min(targetMs, m_durationMs) : targetMs;
        auto decision = m_skips.checkAutoSkip(fromMs, targetMs, jump.cueIndex);
        if (decision && m_hooks.onAutoSkip && decision->cueIndex < m_plan->cues().size())
            m_hooks.onAutoSkip(documentCue(decision->cueIndex), fromMs, decision->targetMs);
    }
    void onPlay() override { m_isPlaying = true; }
    void onPause() override { m_isPlaying = false; }
    void onEnd() override
    {
        m_isPlaying = false;
        if (m_hooks.onEnded)
            m_hooks.onEnded();
    }
    void onError(const media::PlayerError &error) override
    {
        m_error = error;
        m_isPlaying = false;
        m_autoplayPending = false;
        if (m_hooks.onError)
            m_hooks.onError(error);
    }

    media::Player m_player; // before the engines: the audio engine lets go of its sound first
    AudioEngine m_audio;
    SkipEngine m_skips;
    SessionHooks m_hooks;
    model::CensorPlanPtr m_plan = std::make_shared<const model::CensorPlan>();
    std::vector<model::Cue> m_cues;
    bool m_audioBypassed = false;
    bool m_isPlaying = false;
    bool m_autoplayPending = false;
    double m_currentTimeMs = 0;
    double m_durationMs = 0;
    int m_videoWidth = 1920;
    int m_videoHeight = 1080;
    double m_volume = 1;
    bool m_muted = false;
    double m_rate = 1;
    std::optional<model::Cue> m_upcomingSkip;
    std::optional<media::PlayerError> m_error;
};

} // namespace veilcast::playback
