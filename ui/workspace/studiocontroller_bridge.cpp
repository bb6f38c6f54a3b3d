// The controller's side of the host bridge: media from the host, companion saves and the
// unsaved-work question.
#include "ui/workspace/studiocontroller.h"

#include "ui/subtitles/core/clock.h"

#include <cmath>
#include <cstdio>

namespace veilcast::workspace {

std::unique_ptr<bridge::LaunchBridge> StudioController::makeLaunchBridge()
{
    bridge::LaunchBridge::Hooks hooks;
    hooks.currentProject = [this] {
        return project();
    };
    hooks.onMediaLoaded = [this](const bridge::MediaInfo &info) {
        useHostMedia(info);
    };
    hooks.onSidecarLoaded = [this](model::Project loaded) {
        const double duration = loaded.durationMs();
        setProject(std::move(loaded), std::string("Auto-loaded companion sidecar"));
        if (duration != 0 && std::isfinite(duration))
            m_durationMs = duration;
    };
    hooks.onSubtitlesLoaded = [this](std::vector<subtitles::SubtitleTrack> tracks) {
        setSubtitleTracks(std::move(tracks));
    };
    hooks.showToast = [this](const std::string &message, const std::string &type) {
        notify(Notice{message, type, std::nullopt, {}});
    };
    hooks.log = [](const std::string &line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    hooks.clock = [] {
        return subtitles::epochMs();
    };
    hooks.onConflictChanged = [this] {
        Q_EMIT unsavedWorkChanged();
    };
    return std::make_unique<bridge::LaunchBridge>(m_host, std::move(hooks));
}

void StudioController::useHostMedia(const bridge::MediaInfo &info)
{
    const QString path = QString::fromStdString(info.videoPath);
    useMedia(path, true);
    // The cache keeps a reference to the file, not its bytes, so host media is kept too.
    if (m_autosave)
        m_autosave->cacheMedia(path);
}

void StudioController::onConflictSaveAndProceed()
{
    if (!m_bridge->isConflictModalOpen())
        return;
    if (m_bridge->companionTarget(project())) {
        m_bridge->handleConflictSaveAndProceed(); // a failed save keeps the question open
        return;
    }
    // The cues belong to other media than the disk video: they go where the user says, never
    // over that video's companion.
    if (exportJson())
        m_bridge->handleConflictDiscardAndProceed();
}

void StudioController::onConflictDiscardAndProceed()
{
    m_bridge->handleConflictDiscardAndProceed();
}

void StudioController::onConflictCancel()
{
    if (m_bridge->isConflictModalOpen())
        m_bridge->handleConflictCancel();
}

} // namespace veilcast::workspace
