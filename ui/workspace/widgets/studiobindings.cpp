#include "ui/workspace/widgets/studiobindings.h"

#include "ui/playback/widgets/videoviewport.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/plaintransport.h"

namespace veilcast::workspace {

void bindViewport(StudioController &controller, playback::VideoViewport &viewport)
{
    playback::VideoViewport::Callbacks callbacks;
    callbacks.onSelectCue = [&controller](const std::optional<std::string> &id) {
        controller.onSelectCue(id);
    };
    callbacks.onAddBoxCue = [&controller](const model::MaskBox &box) {
        controller.onAddBoxCue(box);
    };
    callbacks.onUpdateCue = [&controller](const model::Cue &cue) {
        controller.onUpdateCue(cue);
    };
    callbacks.onManualSkip = [&controller](double ms) {
        controller.onManualSkip(ms);
    };
    callbacks.onDropFiles = [&controller](const QStringList &files) {
        controller.onDropFiles(files);
    };
    callbacks.onOpenVideoFile = [&controller] {
        controller.onOpenVideoFile();
    };
    viewport.setCallbacks(std::move(callbacks));
    viewport.setFrameSource([&controller] { return controller.playback().currentFrame(); });

    auto project = [&controller, &viewport] {
        viewport.setCues(controller.pictureCues(), controller.picturePlan());
    };
    auto subtitles = [&controller, &viewport] {
        viewport.setSubtitles(controller.subtitles());
    };
    auto selection = [&controller, &viewport] {
        viewport.setSelectedCueId(controller.selectedCueId());
    };
    auto settings = [&controller, &viewport] {
        viewport.setMode(controller.settings().mode);
        viewport.setSubtitleStyle(controller.settings().subtitleStyle);
    };
    auto media = [&controller, &viewport] {
        viewport.setVideoSource(controller.mediaSource());
        if (auto failure = controller.playback().failure())
            viewport.showPlayerError(failure->kind, failure->codec);
    };
    auto playback = [&controller, &viewport] {
        const PlaybackPort &port = controller.playback();
        viewport.setVideoSize(port.videoWidth(), port.videoHeight());
        viewport.setPlaying(port.isPlaying());
        viewport.setCurrentTimeMs(port.currentTimeMs());
        // Paused, every notification (a seek, a step, a new file) may bring a new picture.
        if (!port.isPlaying())
            viewport.refreshFrame();
        viewport.setUpcomingSkip(port.upcomingSkip());
    };
    QObject::connect(&controller, &StudioController::projectChanged, &viewport, project);
    QObject::connect(&controller, &StudioController::subtitlesChanged, &viewport, subtitles);
    QObject::connect(&controller, &StudioController::selectionChanged, &viewport, selection);
    QObject::connect(&controller, &StudioController::settingsChanged, &viewport, settings);
    QObject::connect(&controller, &StudioController::mediaChanged, &viewport, media);
    QObject::connect(&controller, &StudioController::playbackChanged, &viewport, playback);
    project();
    subtitles();
    selection();
    settings();
    media();
    playback();
}

void bindTransport(StudioController &controller, PlainTransport &transport)
{
    transport.onTogglePlay = [&controller] {
        controller.onTogglePlay();
    };
    transport.onSeekMs = [&controller](double ms) {
        controller.onSeekMs(ms);
    };
    auto playback = [&controller, &transport] {
        const PlaybackPort &port = controller.playback();
        transport.setState(port.isPlaying(), port.currentTimeMs(), port.durationMs());
    };
    QObject::connect(&controller, &StudioController::playbackChanged, &transport, playback);
    playback();
}

} // namespace veilcast::workspace
