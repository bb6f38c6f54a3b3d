/*
 * Wires the studio controller to the picture viewport, transport bar, cue inspector, toast stack
 * and timeline. Each bind function first fills the widget's callback struct with lambdas that
 * forward user actions to controller methods. It then defines refresh lambdas that copy controller
 * state into the widget, connects them to the controller's change signals with the widget as
 * context, and runs them once so the widget starts in step. Data thus travels from widget, through
 * a callback, to the controller, and back through a signal to a widget setter. The controller is
 * captured by reference and must outlive every widget bound here.
 */
#include "ui/workspace/widgets/studiobindings.h"

#include "ui/playback/widgets/cueinspector.h"
#include "ui/playback/widgets/transportbar.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/timeline/widgets/timeline.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/toaststack.h"

namespace veilcast::workspace {

namespace {

// The edits the picture's box toolbar and the inspector both send.
template<typename Callbacks> void bindCueEdits(StudioController &controller, Callbacks &callbacks)
{
    // Templated so that any callback struct with these three members can share the wiring, here
    // the viewport's and the inspector's.
    callbacks.onUpdateCue = [&controller](const model::Cue &cue) {
        controller.onUpdateCue(cue);
    };
    callbacks.onDeleteCue = [&controller](const std::string &id) {
        controller.onDeleteCue(id);
    };
    callbacks.onDuplicateCue = [&controller](const model::Cue &cue) {
        controller.onDuplicateCue(cue);
    };
}

// Builds the empty viewport's card for the last watched file, or nullopt when there is no
// checkpoint. Both times in the text use the same clock formatting as the resume prompt.
std::optional<playback::RecentVideo> recentVideo(const std::optional<PlaybackCheckpoint> &checkpoint)
{
    if (!checkpoint)
        return std::nullopt;
    const auto clock = [](std::int64_t ms) {
        return QString::fromStdString(formatClockTime(static_cast<double>(ms)));
    };
    return playback::RecentVideo{
        .filename = QString::fromStdString(checkpoint->filename),
        .progressPercent = checkpoint->progressPercent,
        .leftOffText = QStringLiteral("Left off at %1 of %2.")
                           .arg(clock(checkpoint->currentTimeMs), clock(checkpoint->durationMs)),
    };
}

} // namespace

void bindViewport(StudioController &controller, playback::VideoViewport &viewport)
{
    playback::VideoViewport::Callbacks callbacks;
    callbacks.onSelectCue = [&controller](const std::optional<std::string> &id) {
        controller.onSelectCue(id);
    };
    callbacks.onAddBoxCue = [&controller](const model::MaskBox &box) {
        controller.onAddBoxCue(box);
    };
    bindCueEdits(controller, callbacks);
    callbacks.onDeselect = [&controller] {
        controller.onDeselect();
    };
    callbacks.onBeginGesture = [&controller] {
        controller.beginGesture();
    };
    callbacks.onEndGesture = [&controller] {
        controller.endGesture();
    };
    callbacks.onManualSkip = [&controller](double ms) {
        controller.onManualSkip(ms);
    };
    callbacks.onDropFiles = [&controller](const QStringList &files) {
        controller.onDropFiles(files);
    };
    callbacks.onTrackMotion = [&controller](const std::string &id) {
        controller.onTrackMotion(id);
    };
    callbacks.onOpenVideoFile = [&controller] {
        controller.onOpenVideoFile();
    };
    callbacks.onOpenMovieFolder = [&controller] {
        controller.onOpenMovieFolder();
    };
    viewport.setCallbacks(std::move(callbacks));
    // The viewport pulls frames from the player whenever it needs one, rather than having frames
    // pushed in.
    viewport.setFrameSource([&controller] { return controller.playback().currentFrame(); });

    // Sends the picture's cues and plan to the viewport together.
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
        viewport.setRestoredFilename(controller.reopenFilename());
        // Read each time the empty viewport comes back, not on every player notification.
        if (controller.mediaSource().isEmpty())
            viewport.setRecentVideo(recentVideo(controller.recentCheckpoint()));
        // A player failure is passed on with its kind and codec whenever media changes, so the
        // viewport can show the error in place of the picture.
        if (auto failure = controller.playback().failure())
            viewport.showPlayerError(failure->kind, failure->codec);
    };
    // Runs on every playback notification, which can be every display refresh while playing, so it
    // only copies cheap port values.
    auto playback = [&controller, &viewport] {
        const PlaybackPort &port = controller.playback();
        viewport.setVideoSize(port.videoWidth(), port.videoHeight());
        viewport.setPlaying(port.isPlaying());
        viewport.setCurrentTimeMs(port.currentTimeMs());
        // Paused, every notification (a seek, a step, a new file) may bring a new picture.
        if (!port.isPlaying())
            viewport.refreshFrame();
        // The upcoming skip is re-read on every notification, so the viewport always reflects the
        // port's latest value.
        viewport.setUpcomingSkip(port.upcomingSkip());
    };
    QObject::connect(&controller, &StudioController::projectChanged, &viewport, project);
    QObject::connect(&controller, &StudioController::subtitlesChanged, &viewport, subtitles);
    QObject::connect(&controller, &StudioController::selectionChanged, &viewport, selection);
    QObject::connect(&controller, &StudioController::settingsChanged, &viewport, settings);
    QObject::connect(&controller, &StudioController::mediaChanged, &viewport, media);
    QObject::connect(&controller, &StudioController::playbackChanged, &viewport, playback);
    // Each refresh runs once so the viewport matches the controller before any signal arrives.
    project();
    subtitles();
    selection();
    settings();
    media();
    playback();
}

void bindTransport(StudioController &controller, playback::TransportBar &transport,
                   std::function<void()> onSubtitleMenu)
{
    playback::TransportCallbacks callbacks;
    callbacks.onTogglePlay = [&controller] {
        controller.onTogglePlay();
    };
    callbacks.onSeekMs = [&controller](double ms) {
        controller.onSeekMs(ms);
    };
    callbacks.onVolumeChange = [&controller](double volume) {
        controller.onVolumeChange(volume);
    };
    callbacks.onToggleMute = [&controller] {
        controller.onToggleMute();
    };
    callbacks.onSetAutoSkip = [&controller](bool on) {
        controller.onSetAutoSkip(on);
    };
    callbacks.onAddQuickCue = [&controller](const std::string &kind) {
        // Only the kind is given, so the remaining fields of the quick-cue request keep their
        // defaults.
        controller.onAddQuickCue({kind});
    };
    callbacks.onToggleFullscreen = [&controller] {
        controller.onToggleFullscreen();
    };
    callbacks.onPlaybackRateChange = [&controller](double rate) {
        controller.onPlaybackRateChange(rate);
    };
    callbacks.onToggleTimeline = [&controller] {
        controller.onToggleTimeline();
    };
    // The caller supplies the subtitle-menu handler, so the bar opens whatever menu the window
    // owns.
    callbacks.onOpenSubtitleMenu = std::move(onSubtitleMenu);
    callbacks.getAudioLevels = [&controller] {
        // audioLevels returns a left/right pair, repacked into the bar's own level type.
        const auto [left, right] = controller.playback().audioLevels();
        return playback::AudioLevels{left, right};
    };
    callbacks.onRequestFrame = [&controller](double seconds, std::shared_ptr<media::FrameSurface> surface,
                                             std::function<void()> onDrawn) {
        controller.requestFrame(seconds, std::move(surface), std::move(onDrawn));
    };
    transport.setCallbacks(std::move(callbacks));

    // One state for the bar, cheap to hand over on every display refresh: the bar updates only
    // what changed.
    auto state = [&controller, &transport] {
        const PlaybackPort &port = controller.playback();
        // Starting from the bar's current state keeps fields this lambda does not set, such as
        // cues, which the cues lambda fills in the same way.
        playback::TransportState value = transport.state();
        value.isPlaying = port.isPlaying();
        value.currentTimeMs = port.currentTimeMs();
        value.durationMs = controller.durationMs();
        value.volume = controller.volume();
        value.isMuted = controller.isMuted();
        value.mode = controller.settings().mode;
        value.autoSkip = controller.settings().autoSkip;
        value.playbackRate = port.rate();
        value.isAudioCensored = controller.isAudioCensored();
        value.audioFilterType = port.audioFilterType();
        value.isTimelineVisible = controller.layout().showsTimeline(controller.settings().mode);
        value.hasActiveSubtitleTrack = controller.subtitleTracks().activeTrack() != nullptr;
        value.videoSource = controller.mediaSource();
        // A zero dimension, as before the first frame is decoded, leaves the bar's previous video
        // size in place.
        if (port.videoWidth() > 0 && port.videoHeight() > 0) {
            value.videoWidth = port.videoWidth();
            value.videoHeight = port.videoHeight();
        }
        transport.setState(value);
    };
    auto cues = [&controller, &transport] {
        playback::TransportState value = transport.state();
        value.cues = controller.project().cues();
        transport.setState(value);
    };
    // One refresh serves all five signals, since each of them can change some part of the bar's
    // state.
    for (auto signal : {&StudioController::playbackChanged, &StudioController::settingsChanged,
                        &StudioController::layoutChanged, &StudioController::mediaChanged,
                        &StudioController::subtitlesChanged})
        QObject::connect(&controller, signal, &transport, state);
    QObject::connect(&controller, &StudioController::projectChanged, &transport, cues);
    // Cues are set before the rest of the state, and each lambda keeps what the other wrote.
    cues();
    state();
}

void bindInspector(StudioController &controller, playback::CueInspector &inspector)
{
    playback::CueInspector::Callbacks callbacks;
    bindCueEdits(controller, callbacks);
    callbacks.onClose = [&controller] {
        controller.onDeselect();
    };
    callbacks.onTrackMotion = [&controller](const std::string &id) {
        controller.onTrackMotion(id);
    };
    callbacks.onWidenToShot = [&controller](const std::string &id) {
        controller.onWidenToShot(id);
    };
    inspector.setCallbacks(std::move(callbacks));
    auto show = [&controller, &inspector] {
        const model::Cue *cue = controller.selectedCue();
        // The cue is copied into the inspector only when the layout says the inspector shows.
        // Otherwise it gets nullopt, which empties it.
        const bool shown = StudioLayout::showsInspector(controller.settings().mode, cue != nullptr);
        inspector.setCue(shown ? std::optional<model::Cue>(*cue) : std::nullopt);
    };
    for (auto signal : {&StudioController::projectChanged, &StudioController::selectionChanged,
                        &StudioController::settingsChanged})
        QObject::connect(&controller, signal, &inspector, show);
    show();
}

void bindToasts(StudioController &controller, ToastStack &toasts)
{
    // Toast buttons report the toast's id, and the controller decides what running or dismissing
    // that id means.
    toasts.onAction = [&controller](const std::string &id) {
        controller.runToastAction(id);
    };
    toasts.onDismiss = [&controller](const std::string &id) {
        controller.dismissToast(id);
    };
    auto show = [&controller, &toasts] {
        toasts.setToasts(controller.toasts());
    };
    QObject::connect(&controller, &StudioController::toastsChanged, &toasts, show);
    show();
}

void bindTimeline(StudioController &controller, timeline::Timeline &timeline)
{
    timeline::TimelineActions actions;
    actions.onSeekMs = [&controller](double ms) {
        controller.onSeekMs(ms);
    };
    actions.onSelectCue = [&controller](const std::optional<std::string> &id) {
        controller.onSelectCue(id);
    };
    actions.onSelectSubtitle = [&controller](const std::optional<std::string> &id) {
        controller.onSelectSubtitle(id);
    };
    actions.onUpdateCueTimes = [&controller](const std::string &id, double start, double end) {
        controller.onUpdateCueTimes(id, start, end);
    };
    actions.onUpdateSubtitleTimes = [&controller](const std::string &id, double start, double end) {
        controller.onUpdateSubtitleTimes(id, start, end);
    };
    actions.onAddRangedCue = [&controller](const std::string &kind, double start, double end, int lane) {
        // A ranged cue carries its kind, start, end and lane in a single quick-cue request.
        controller.onAddQuickCue({kind, start, end, lane});
    };
    actions.onDeleteCue = [&controller](const std::string &id) {
        controller.onDeleteCue(id);
    };
    actions.onSetInPointMs = [&controller](std::optional<double> ms) {
        controller.onSetInPointMs(ms);
    };
    actions.onSetOutPointMs = [&controller](std::optional<double> ms) {
        controller.onSetOutPointMs(ms);
    };
    actions.onToggleTrackLock = [&controller](const std::string &key) {
        // The three track toggles share one controller entry point, told apart by the TrackSwitch
        // value.
        controller.onToggleTrack(TrackSwitch::Lock, key);
    };
    actions.onToggleTrackVisible = [&controller](const std::string &key) {
        controller.onToggleTrack(TrackSwitch::Visible, key);
    };
    actions.onToggleTrackMute = [&controller](const std::string &key) {
        controller.onToggleTrack(TrackSwitch::Mute, key);
    };
    actions.onBeginGesture = [&controller] {
        controller.beginGesture();
    };
    actions.onEndGesture = [&controller] {
        controller.endGesture();
    };
    actions.onRequestFrame = [&controller](double seconds, std::shared_ptr<media::FrameSurface> surface,
                                           std::function<void()> onDrawn) {
        controller.requestFrame(seconds, std::move(surface), std::move(onDrawn));
    };
    timeline.setActions(std::move(actions));

    auto inputs = [&controller, &timeline] {
        // The inputs are rebuilt from scratch each time, so no field keeps a stale value from an
        // earlier call.
        timeline::TimelineInputs in;
        in.durationMs = controller.durationMs();
        in.currentTimeMs = controller.currentTimeMs();
        in.cues = controller.project().cues();
        in.subtitles = controller.subtitleTracks().activeSubtitles();
        in.selectedCueId = controller.selectedCueId();
        in.selectedSubtitleId = controller.selectedSubtitleId();
        in.isStudioMode = controller.settings().mode == "studio";
        in.points = controller.points();
        in.trackSettings = controller.trackSwitches();
        const model::Project &project = controller.project();
        const std::string source = project.sourceFile();
        // A project without a source file is titled by its project title instead.
        in.videoTitle = QString::fromStdString(source.empty() ? project.title() : source);
        in.videoSource = controller.mediaSource();
        const PlaybackPort &port = controller.playback();
        // As with the transport, the video size is set only when both sides are known.
        if (port.videoWidth() > 0 && port.videoHeight() > 0) {
            in.videoWidth = port.videoWidth();
            in.videoHeight = port.videoHeight();
        }
        in.shotCutsMs = controller.shotCuts();
        timeline.setInputs(std::move(in));
    };
    auto waveform = [&controller, &timeline] {
        timeline.setWaveform({controller.waveform(), controller.audioPeaks()});
    };
    // The full inputs are rebuilt for every change except plain playback progress, which is
    // handled separately below.
    for (auto signal : {&StudioController::projectChanged, &StudioController::selectionChanged,
                        &StudioController::settingsChanged, &StudioController::layoutChanged,
                        &StudioController::mediaChanged, &StudioController::subtitlesChanged,
                        &StudioController::shotCutsChanged})
        QObject::connect(&controller, signal, &timeline, inputs);
    // The clock moves on every display refresh while playing: the playhead alone, unless the
    // duration became known.
    QObject::connect(&controller, &StudioController::playbackChanged, &timeline,
                     [&controller, &timeline, inputs] {
                         // Compared with the duration the timeline already holds. If it changes,
                         // for example from 0 to 5400000 once the media's length is read,
                         // everything is rebuilt; otherwise only the playhead moves.
                         if (controller.durationMs() != timeline.model().inputs.durationMs)
                             inputs();
                         else
                             timeline.setCurrentTimeMs(controller.currentTimeMs());
                     });
    QObject::connect(&controller, &StudioController::waveformChanged, &timeline, waveform);
    // The inputs are set before the waveform, so the waveform arrives with the duration already
    // known.
    inputs();
    waveform();
}

} // namespace veilcast::workspace
