// The controller's side of the automatic draft: what goes into it, and the restore.
#include "ui/workspace/studiocontroller.h"

#include "ui/subtitles/core/clock.h"

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

void StudioController::startPersistence(StudioStore &store, DiagnosticLog log)
{
    // Only the first call has any effect.
    if (m_autosave)
        return;
    m_store = &store;
    // The autosave pulls each snapshot through draftSnapshot() and reads time from the epoch
    // clock.
    m_autosave = std::make_unique<DraftAutosave>(
        store, [this] { return draftSnapshot(); }, [] { return subtitles::epochMs(); }, std::move(log));
    connect(m_autosave.get(), &DraftAutosave::stateChanged, this, &StudioController::draftChanged);
    auto changed = [this] {
        m_autosave->changed();
    };
    // Project, subtitle and media changes each mark the draft as changed.
    connect(this, &StudioController::projectChanged, m_autosave.get(), changed);
    connect(this, &StudioController::subtitlesChanged, m_autosave.get(), changed);
    connect(this, &StudioController::mediaChanged, m_autosave.get(), changed);
    // playbackChanged also carries volume and play-state news; only a new position counts.
    connect(this, &StudioController::playbackChanged, m_autosave.get(), [this] {
        const double now = m_playback->currentTimeMs();
        // m_draftTimeMs holds the last position counted, so repeated reports of the same position
        // do not count again.
        if (now != m_draftTimeMs) {
            m_draftTimeMs = now;
            m_autosave->changed();
        }
    });
    // The baseline is set before start, so a playback signal without movement counts as no change.
    m_draftTimeMs = m_playback->currentTimeMs();
    m_autosave->start();
}

DraftRecord StudioController::draftSnapshot() const
{
    DraftRecord draft;
    draft.project = project();
    // The active subtitles and all tracks are both stored.
    draft.subtitles = m_tracks.activeSubtitles();
    draft.currentTimeMs = m_playback->currentTimeMs();
    // This is true for any open media, disk or not.
    draft.hasVideoInIDB = !m_mediaSource.isEmpty();
    draft.videoFilename = project().sourceFile();
    draft.subtitleTracks = m_tracks.tracks;
    // An active id is stored only if that track exists.
    if (m_tracks.activeTrack())
        draft.activeTrackId = m_tracks.activeTrackId;
    return draft;
}

const DraftRecord *StudioController::draftOffer() const
{
    // The result is null unless persistence has started, the restore question is showing and a
    // draft is pending. The pointer refers into the autosave's pending draft.
    if (!m_autosave || !m_autosave->showRestoreModal() || !m_autosave->pendingDraft())
        return nullptr;
    return &*m_autosave->pendingDraft();
}

DraftAutosave::SaveStatus StudioController::draftSaveStatus() const
{
    // Before startPersistence, the status is Idle.
    return m_autosave ? m_autosave->saveStatus() : DraftAutosave::SaveStatus::Idle;
}

void StudioController::onRestoreDraft()
{
    if (!m_autosave)
        return;
    // If handleRestoreDraft returns nothing, no restore happens.
    if (std::optional<DraftAutosave::Restore> restore = m_autosave->handleRestoreDraft())
        restoreDraft(std::move(restore->draft), restore->mediaPath);
}

void StudioController::onDiscardDraft()
{
    if (m_autosave)
        m_autosave->handleDiscardDraft();
}

void StudioController::saveDraftNow()
{
    if (m_autosave)
        m_autosave->saveNow();
}

void StudioController::restoreDraft(DraftRecord draft, const std::optional<QString> &mediaPath)
{
    // The project is restored before the tracks and the media.
    setProject(draft.project, std::string("Restored auto-saved draft"));
    if (!draft.subtitleTracks.empty()) {
        std::optional<std::string> active = draft.activeTrackId;
        // Without a stored active id, the first track becomes active.
        if (!active)
            active = draft.subtitleTracks.front().id;
        m_tracks.tracks = std::move(draft.subtitleTracks);
        m_tracks.select(active);
        subtitlesMoved();
    } else if (!draft.subtitles.empty()) {
        // A draft with only flat subtitles becomes one track, with its id taken from the clock.
        setSubtitleTracks({{"track-" + std::to_string(subtitles::epochMs()), "Restored Subtitles",
                            std::move(draft.subtitles), true}});
    }
    const double duration = project().durationMs();
    // Only a positive, finite duration replaces the current one.
    if (duration > 0 && std::isfinite(duration))
        m_durationMs = duration;
    const std::size_t count = project().cues().size();
    if (mediaPath) {
        // The player opens at the draft's position: a seek before it knows the media's length
        // would be cut to zero.
        const double position = std::isfinite(draft.currentTimeMs) ? std::max(0.0, draft.currentTimeMs) : 0;
        // renameProject is false, so the restored title and source file are kept.
        useMedia(*mediaPath, true, false, position);
        m_bridge->noteMediaOpenedElsewhere(mediaPath->toStdString(), project().title(),
                                           project().sourceFile());
        Q_EMIT mediaChanged();
        if (m_autosave)
            m_autosave->cacheMedia(*mediaPath);
        notify(QStringLiteral("Restored full session with video and %1 cues").arg(count), "success");
        return;
    }
    // The draft's filename is preferred, then the project's source file. If both are empty, no
    // reopen name is set.
    const std::string name = draft.videoFilename.empty() ? project().sourceFile() : draft.videoFilename;
    m_reopenFilename = name.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(name));
    Q_EMIT mediaChanged();
    notify(QStringLiteral("Restored %1 cues. Re-open video to resume playback.").arg(count), "info");
}

} // namespace veilcast::workspace
