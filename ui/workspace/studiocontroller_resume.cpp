// The controller's playback checkpoints: when positions are kept, cleared and offered back.
#include "ui/workspace/studiocontroller.h"

#include "ui/subtitles/core/clock.h"

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

namespace {

// The player stops a little short of the stated length at the end of some files.
constexpr double kEndToleranceMs = 250;

} // namespace

// Each call builds a new PlaybackCheckpoints over the controller's key-value store, with a clock
// that reads subtitles::epochMs, so every save, get and clear below works on the same stored data.
PlaybackCheckpoints StudioController::checkpoints()
{
    return PlaybackCheckpoints(keyValueStore(), [] { return subtitles::epochMs(); });
}

// The checkpoint key is the project's source file, or its title when there is no source file. If
// both are empty the name is empty, and followCheckpoints then never saves.
std::string StudioController::checkpointName() const
{
    const std::string source = project().sourceFile();
    return source.empty() ? project().title() : source;
}

// Works only by comparing against what the previous call saw (m_checkpointPositionMs and
// m_wasPlaying), so it must be called again each time the playback state may have changed.
void StudioController::followCheckpoints()
{
    const bool playing = m_playback->isPlaying();
    const double position = m_playback->currentTimeMs();
    const double duration = m_playback->durationMs();
    const std::string name = checkpointName();
    // While a resume offer is shown and the player is still before the minimum position, saving
    // would overwrite the stored checkpoint with the early position being offered away from, so
    // saves are held back.
    const bool holdingOffer = m_resumeOffer && position < CheckpointRules::kMinimumPositionMs;

    // Timed saves happen at most once per kSaveIntervalMs while the position moves. A pause,
    // handled below, saves at once regardless of the interval.
    if (position != m_checkpointPositionMs) {
        m_checkpointPositionMs = position;
        const std::int64_t now = subtitles::epochMs();
        if (!holdingOffer && !name.empty() && duration > 0
            && now - m_lastCheckpointSaveMs >= CheckpointRules::kSaveIntervalMs) {
            checkpoints().save(name, position, duration, m_settings.mode);
            m_lastCheckpointSaveMs = now;
        }
    }
    if (m_wasPlaying && !playing) {
        // Stopping within 250 ms of the end counts as finished. For example, with a duration of
        // 600000, a position of 599800 is at or past 599750, so the checkpoint is dropped and the
        // next opening starts from the start.
        if (duration > 0 && position >= duration - kEndToleranceMs) {
            checkpoints().clear(name);
            hideResumeOffer();
        } else if (!holdingOffer && !name.empty() && duration > 0) {
            checkpoints().save(name, position, duration, m_settings.mode);
        }
    } else if (!m_wasPlaying && playing && position >= CheckpointRules::kMinimumPositionMs) {
        hideResumeOffer();
    }
    m_wasPlaying = playing;
}

void StudioController::offerCheckpoint()
{
    const std::string name = checkpointName();
    const std::string key = makeVideoKey(name);
    // set::insert reports false for a key already present, so each video key is offered at most
    // once for the controller's lifetime, even if this runs again.
    if (key.empty() || !m_offeredVideoKeys.insert(key).second)
        return;
    const double position = m_playback->currentTimeMs();
    if (position >= CheckpointRules::kMinimumPositionMs || m_settings.mode == "studio")
        return;
    std::optional<PlaybackCheckpoint> checkpoint = checkpoints().get(name, m_playback->durationMs());
    // There is nothing to offer when no checkpoint is stored, when it lies before the minimum
    // position, or when it is within kJumpThresholdMs of where the player already stands.
    if (!checkpoint || checkpoint->currentTimeMs < CheckpointRules::kMinimumPositionMs
        || std::abs(position - static_cast<double>(checkpoint->currentTimeMs))
               <= CheckpointRules::kJumpThresholdMs)
        return;
    m_resumeOffer = std::move(checkpoint);
    m_playback->cancelAutoplay();
    if (m_playback->isPlaying())
        m_playback->togglePlay();
    m_wasPlaying = false; // held by the question, not paused by the user: nothing to save
    followPlayState();
    Q_EMIT playbackChanged();
}

void StudioController::hideResumeOffer()
{
    // Only a shown offer is reset and signalled, so repeated calls emit no extra playbackChanged.
    if (!m_resumeOffer)
        return;
    m_resumeOffer.reset();
    Q_EMIT playbackChanged();
}

void StudioController::onResumeFromCheckpoint(double timeMs)
{
    if (!std::isfinite(timeMs))
        return;
    // Non-finite times were rejected above, and the target is clamped into [0, duration]. For
    // example, 120000 with a duration of 90000 becomes 90000, and a negative duration gives a
    // range of [0, 0].
    const double target = std::clamp(timeMs, 0.0, std::max(0.0, durationMs()));
    m_playback->seekMs(target);
    hideResumeOffer();
    onPlay(); // starting playback also wakes the sound output
    notify(QStringLiteral("Resumed playback at %1").arg(QString::fromStdString(formatClockTime(target))),
           "success");
}

void StudioController::onRestartFromCheckpoint()
{
    m_playback->seekMs(0);
    // The checkpoint is cleared so that the same position is not offered again on the next
    // opening.
    checkpoints().clear(checkpointName());
    hideResumeOffer();
    onPlay();
    notify(QStringLiteral("Restarted playback from beginning"), "info");
}

void StudioController::onDismissResume()
{
    hideResumeOffer();
}

} // namespace veilcast::workspace
