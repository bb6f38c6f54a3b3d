/*
 * Turns the views' requests into changes to the session and reports them back as Qt signals. Every
 * Project change goes through ProjectHistory and then projectReplaced, which rebuilds the
 * CensorPlan and the picture plan before projectChanged fires, so views never read a plan older
 * than the document. Playback advances in refresh: a precise 16 ms timer runs only while playing,
 * and otherwise the player's wake callback queues one refresh onto the controller's thread. Until
 * attachEngine supplies a media engine, a PendingPlayback is the player, and work asked for in the
 * meantime (waveform, shot cuts, demo) is flagged and started when the engine arrives. Toasts pair
 * a ToastQueue with a map of button actions, trimmed to the toasts still shown, and one
 * single-shot timer armed for the next expiry.
 */
#include "ui/workspace/studiocontroller.h"

#include "ui/subtitles/core/clock.h"

#include <QMetaObject>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace veilcast::workspace {

namespace {

// About 62 steps a second; paired with Qt::PreciseTimer so the interval is not coarsened.
constexpr int kRefreshMs = 16;

// The one clock for toasts: push and expire must both use it, or expiry times would be compared
// across different clocks.
double nowMs()
{
    return static_cast<double>(subtitles::epochMs());
}

} // namespace

// Members are initialised in declaration order, and m_toasts comes before m_history, so the
// history's callback can post notices. Every notice also goes through m_toastExpiry, which is only
// configured in the body.
StudioController::StudioController(std::unique_ptr<PlaybackPort> playback, bridge::HostChannel *host,
                                   StudioDialogs *dialogs, QObject *parent)
    : QObject(parent)
    , m_playback(std::move(playback))
    , m_host(host)
    , m_dialogs(dialogs)
    , m_toasts(std::random_device{}())
    , m_history({}, ProjectHistory::kDefaultMaxHistory, [this](const std::string &label) {
        // "Undo" undoes the newest change, whichever that is by the time it is pressed.
        notify(Notice{label, "info", std::string("Undo"), [this] {
                          onUndo();
                      }});
    })
{
    // While playing, the playback step and the views follow the display refresh; otherwise
    // only the player's notifications (ready, a seek's position, the end) wake the studio.
    m_toastExpiry.setSingleShot(true);
    // Drops every toast whose time has passed, then trims their actions and re-arms the timer.
    connect(&m_toastExpiry, &QTimer::timeout, this, [this] {
        m_toasts.expire(nowMs());
        toastsMoved(); // re-arms the timer for the next toast due
    });
    // The lane redraws what has been decoded a few times a second, not on every decoded frame.
    m_waveformPoll.setInterval(250);
    // Emits one last time on the tick that sees decoding finished, so the completed waveform is
    // drawn before polling stops.
    connect(&m_waveformPoll, &QTimer::timeout, this, [this] {
        if (!m_waveform || m_waveform->state() != timeline::LiveWaveform::State::Decoding)
            m_waveformPoll.stop();
        Q_EMIT waveformChanged();
    });
    m_refresh.setTimerType(Qt::PreciseTimer);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &StudioController::refresh);
    // m_pending is a raw pointer to the same object m_playback owns, so attachEngine can hand it
    // over. It is null from then on.
    if (!m_playback) {
        auto pending = std::make_unique<PendingPlayback>();
        m_pending = pending.get();
        m_playback = std::move(pending);
    }
    // Must follow the pending block so the callback is installed on the player actually kept.
    // attachEngine installs it again on the engine's player.
    installWakeCallback();
    m_bridge = makeLaunchBridge();
    // Gives m_plan a value from the start. isAudioCensored dereferences it without a check, and
    // setPlan needs m_playback already set.
    rebuildPlan();
}

// Clearing the wake callbacks drops their capture of this, so a notification from another thread
// after destruction cannot queue a refresh on a dead controller.
StudioController::~StudioController()
{
    saveDraftNow(); // a change made just before closing is kept too
    m_playback->setWakeCallback({});
    if (m_frames)
        m_frames->setWakeCallback({});
}

void StudioController::installWakeCallback()
{
    // exchange(true) lets only the first notification post a refresh; later ones return. Example:
    // three notifications before the event loop runs give one refresh. The flag is cleared before
    // refresh runs, so news arriving during it posts another.
    m_playback->setWakeCallback([this] {
        // Any thread: one queued refresh however many notifications wait.
        if (m_wakePending.exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_wakePending = false;
                refresh();
            },
            Qt::QueuedConnection);
    });
}

void StudioController::attachEngine(MediaEngine &engine)
{
    // Only the first engine is used; later calls are ignored.
    if (m_engine)
        return;
    m_engine = &engine;
    m_waveformWorker = engine.makeWaveformDecoding();
    // m_pending is nulled before the move destroys the PendingPlayback it points to. The new
    // player needs its own wake callback.
    if (m_pending) {
        std::unique_ptr<PlaybackPort> player = engine.makePlayback();
        m_pending->handTo(*player);
        m_pending = nullptr;
        m_playback = std::move(player);
        installWakeCallback();
    }
    if (!m_mediaSource.isEmpty())
        followPreviewSource();
    // std::exchange clears the flag as it reads it, so the waiting decode starts only once.
    if (std::exchange(m_waveformWaits, false))
        startWaveform(m_mediaSource, true);
    if (m_shotCutsWait)
        startShotCuts(m_mediaSource, true);
    if (m_demoWaits)
        onLoadDemo();
    // Publishes the state of the newly made player.
    refresh();
}

// The returned function does not look at m_engine again. A function taken before the engine
// arrived keeps failing even after it has loaded.
render::RenderFunction StudioController::renderFunction() const
{
    if (m_engine)
        return m_engine->renderFunction();
    return [](const render::RenderRequest &, const model::CensorPlan &,
              const render::RenderHooks &) -> Result<render::RenderReport> {
        return fail("The media engine is still loading; try again in a moment.");
    };
}

void StudioController::refresh()
{
    // The player's queued events are handled before the step, so the step sees the latest state.
    m_playback->processEvents();
    m_playback->step();
    // m_reportedFailure latches: one mediaChanged per failure, however many refreshes follow.
    if (auto failure = m_playback->failure(); failure && !m_reportedFailure) {
        m_reportedFailure = true;
        Q_EMIT mediaChanged();
    }
    const double duration = m_playback->durationMs();
    // Zero or negative durations (not yet known) are ignored; only a new positive length reaches
    // onDurationChange.
    if (duration > 0 && duration != m_durationMs)
        onDurationChange(duration);
    followCheckpoints();
    followPlayState();
    Q_EMIT playbackChanged();
}

void StudioController::followPlayState()
{
    // Starts or stops the timer only on a change of state, so repeated calls keep the running
    // interval.
    if (m_playback->isPlaying() && !m_refresh.isActive())
        m_refresh.start();
    else if (!m_playback->isPlaying() && m_refresh.isActive())
        m_refresh.stop();
}

void StudioController::rebuildPlan()
{
    // Only the playback plan gets bypassAudio; rebuildPicture builds its plan from the same
    // settings without it.
    model::PlanOptions options = planOptions(m_settings);
    options.bypassAudio = bypassesAudio(m_switches);
    auto plan = std::make_shared<const model::CensorPlan>(
        model::CensorPlan::build(project(), options, m_plan.get()));
    // A cue the studio cannot apply stays in the document; say so once, when it appears.
    std::set<std::string> known;
    // Warnings are keyed by cue id plus text. Example: "c1\nX" in both the old and new plan is not
    // announced again. Only the previous plan is compared, so a warning that disappears and comes
    // back is announced again.
    if (m_plan)
        for (const model::PlanWarning &warning : m_plan->warnings())
            known.insert(m_plan->cues()[warning.cueIndex].id + '\n' + warning.text);
    std::vector<std::string> fresh;
    for (const model::PlanWarning &warning : plan->warnings()) {
        const model::PlannedCue &cue = plan->cues()[warning.cueIndex];
        if (!known.count(cue.id + '\n' + warning.text))
            fresh.push_back("Cue \"" + cue.label.value_or(cue.id) + "\": " + warning.text);
    }
    // Notices are posted last, so anything they trigger sees the new plans.
    m_plan = std::move(plan);
    m_playback->setPlan(m_plan);
    rebuildPicture();
    for (const std::string &text : fresh)
        notify(Notice{text, "warning", std::nullopt, {}});
}

void StudioController::rebuildPicture()
{
    // With no row hidden, the picture shares the playback plan pointer and no second plan is
    // built.
    if (!hidesAnyCue(m_switches)) {
        m_pictureCues = project().cues();
        m_picturePlan = m_plan;
        return;
    }
    // Cues are copied, and m_pictureCues must outlive the plan built from it below.
    m_pictureCues.clear();
    for (const model::Cue &cue : project().cues())
        if (!isHiddenFromPicture(cue, m_switches))
            m_pictureCues.push_back(cue);
    m_picturePlan = std::make_shared<const model::CensorPlan>(
        model::CensorPlan::build(m_pictureCues, planOptions(m_settings), m_picturePlan.get()));
}

void StudioController::setProject(model::Project next, const std::optional<std::string> &label)
{
    // Any label makes the history's callback post an "Undo" notice; an unlabelled change posts
    // none.
    m_history.setProject(std::move(next), label);
    projectReplaced();
}

void StudioController::onUndo()
{
    // undo and redo return false when there is nothing to do; then no rebuild or signals follow.
    if (m_history.undo())
        projectReplaced();
}

void StudioController::onRedo()
{
    if (m_history.redo())
        projectReplaced();
}

void StudioController::projectReplaced()
{
    // The plan is rebuilt before any signal, so listeners read plans that match the new Project.
    rebuildPlan();
    // Dropping the selection covers, for example, undoing the addition of the selected cue.
    if (m_selectedCueId && !project().findCue(*m_selectedCueId)) {
        m_selectedCueId.reset();
        Q_EMIT selectionChanged();
    }
    Q_EMIT projectChanged();
}

const model::Cue *StudioController::selectedCue() const
{
    // The pointer points into the current Project and is invalid after the next history change.
    return m_selectedCueId ? project().findCue(*m_selectedCueId) : nullptr;
}

std::vector<playback::ViewportSubtitle> StudioController::subtitles() const
{
    std::vector<playback::ViewportSubtitle> lines;
    // Hiding the subtitles row hides the line on the picture too.
    if (m_switches.hidden.count("subtitles"))
        return lines;
    // A fresh copy on each call; with no active track the list is empty.
    if (const subtitles::SubtitleTrack *track = m_tracks.activeTrack())
        for (const subtitles::SubtitleCue &line : track->cues)
            lines.push_back({line.startMs, line.endMs, QString::fromStdString(line.text)});
    return lines;
}

void StudioController::setSubtitleTracks(std::vector<subtitles::SubtitleTrack> tracks)
{
    m_tracks.replaceAll(std::move(tracks));
    subtitlesMoved();
}

void StudioController::subtitlesMoved()
{
    // The selected line survives only if it is in the active track, so switching tracks usually
    // clears the selection.
    if (m_selectedSubtitleId) {
        const subtitles::SubtitleTrack *track = m_tracks.activeTrack();
        const bool kept
            = track && std::any_of(track->cues.begin(), track->cues.end(), [this](const auto &line) {
                  return line.id == *m_selectedSubtitleId;
              });
        if (!kept) {
            m_selectedSubtitleId.reset();
            Q_EMIT selectionChanged();
        }
    }
    Q_EMIT subtitlesChanged();
}

void StudioController::onSelectSubtitle(const std::optional<std::string> &lineId)
{
    // Selecting the same line, or none twice, emits nothing.
    if (lineId == m_selectedSubtitleId)
        return;
    m_selectedSubtitleId = lineId;
    Q_EMIT selectionChanged();
}

void StudioController::onUpdateSubtitleTimes(const std::string &lineId, double startMs, double endMs)
{
    // Rejects NaN and infinite times, a negative start, and an end before the start. Equal times,
    // a zero-length line, pass.
    if (!std::isfinite(startMs) || !std::isfinite(endMs) || startMs < 0 || endMs < startMs)
        return;
    // The event is recorded and the signal emitted only when the active track had the line and
    // changed it.
    if (m_tracks.updateActiveLineTimes(lineId, startMs, endMs)) {
        trackEvent("subtitles_synced", {{"lines", 1}});
        Q_EMIT subtitlesChanged();
    }
}

void StudioController::onSelectSubtitleTrack(const std::optional<std::string> &id)
{
    m_tracks.select(id);
    subtitlesMoved();
}

bool StudioController::isAudioCensored() const
{
    // Read on every refresh while playing: the plan's index, not a walk over the cues.
    return !m_plan->activeAtMs(model::CueKind::Audio, m_playback->currentTimeMs()).empty();
}

double StudioController::durationMs() const
{
    // Falls back to the length last reported through onDurationChange, which is 0 until then.
    return m_playback->durationMs() > 0 ? m_playback->durationMs() : m_durationMs;
}

ShortcutContext StudioController::shortcutContext() const
{
    ShortcutContext context;
    context.playing = m_playback->isPlaying();
    context.timeMs = m_playback->currentTimeMs();
    context.durationMs = durationMs();
    context.rate = m_playback->rate();
    context.mode = m_settings.mode;
    context.selectedCueId = m_selectedCueId;
    return context;
}

// ---- playback -------------------------------------------------------------------------------

void StudioController::onTogglePlay()
{
    // Checkpoints see the new state at once (a pause saves), and the step timer starts or stops
    // without waiting for a wake.
    m_playback->togglePlay();
    followCheckpoints();
    followPlayState();
    Q_EMIT playbackChanged();
}

void StudioController::onPlay()
{
    // Built on toggling after a state check, so a repeated play or pause does nothing.
    if (!m_playback->isPlaying())
        onTogglePlay();
}

void StudioController::onPause()
{
    if (m_playback->isPlaying())
        onTogglePlay();
}

void StudioController::onPlaybackRateChange(double rate)
{
    m_playback->setRate(rate);
    Q_EMIT playbackChanged();
}

void StudioController::onSeekMs(double timeMs)
{
    if (!std::isfinite(timeMs))
        return;
    // clamp needs low ≤ high, hence max(0, duration). Example: duration 60000 → a seek to 75000
    // lands at 60000 and -5 at 0; with the duration unknown (0) every seek lands at 0.
    m_playback->seekMs(std::clamp(timeMs, 0.0, std::max(0.0, durationMs())));
    Q_EMIT playbackChanged();
}

void StudioController::onManualSkip(double timeMs)
{
    m_playback->manualSkip(timeMs);
    Q_EMIT playbackChanged();
}

void StudioController::onVolumeChange(double volume)
{
    if (!std::isfinite(volume))
        return;
    // Example: 1.4 becomes 1.0. Any volume change also clears mute.
    m_volume = std::clamp(volume, 0.0, 1.0);
    m_muted = false;
    m_playback->setVolume(m_volume);
    m_playback->setMuted(false);
    Q_EMIT playbackChanged();
}

void StudioController::onToggleMute()
{
    // The stored volume is untouched, so unmuting restores the earlier level.
    m_muted = !m_muted;
    m_playback->setMuted(m_muted);
    Q_EMIT playbackChanged();
}

void StudioController::onToggleFullscreen()
{
    Q_EMIT fullscreenToggleRequested();
}

void StudioController::onDurationChange(double ms)
{
    if (!std::isfinite(ms) || ms <= 0)
        return;
    // The last length is kept even when the document already matches, so durationMs has it before
    // the player reports.
    m_durationMs = ms;
    // A report of the same length changes nothing, so it records no undo step.
    if (project().durationMs() != ms) {
        model::Project next = project();
        next.setDurationMs(ms);
        // Unlabelled, so a new length is an undo step but raises no "Undo" notice.
        setProject(std::move(next));
    }
    // Runs on every new length; offerCheckpoint itself limits the offer to once per run.
    offerCheckpoint();
    Q_EMIT playbackChanged();
}

// ---- settings and layout --------------------------------------------------------------------

void StudioController::onSetMode(const std::string &mode)
{
    if (mode == m_settings.mode)
        return;
    m_settings.mode = mode;
    // Studio mode always shows the full UI; both signals fire even if the visibility was already
    // full.
    if (mode == "studio" && m_layout.uiVisibility != "full")
        m_layout.uiVisibility = "full";
    Q_EMIT settingsChanged();
    Q_EMIT layoutChanged();
    // Entering the studio starts a scan of the shot cuts that waited, but only if the engine is
    // already here.
    if (mode == "studio" && m_shotCutsWait && m_engine)
        startShotCuts(m_mediaSource, true);
}

void StudioController::onToggleMode()
{
    // Any mode other than "studio" switches to studio.
    onSetMode(m_settings.mode == "studio" ? "player" : "studio");
}

void StudioController::onSetAutoSkip(bool on)
{
    if (on == m_settings.autoSkip)
        return;
    m_settings.autoSkip = on;
    m_playback->setAutoSkip(on);
    Q_EMIT settingsChanged();
}

void StudioController::setCategoryEnabled(const std::string &category, bool enabled)
{
    auto it = m_settings.enabledCategories.find(category);
    // Only categories already present in the map can be switched; unknown names are ignored.
    if (it == m_settings.enabledCategories.end() || it->second == enabled)
        return;
    it->second = enabled;
    rebuildPlan();
    Q_EMIT settingsChanged();
    // The Project does not change, but views read the plan through projectChanged.
    Q_EMIT projectChanged();
}

void StudioController::onCycleUiVisibility()
{
    m_layout.uiVisibility = StudioLayout::nextVisibility(m_layout.uiVisibility);
    Q_EMIT layoutChanged();
}

void StudioController::onToggleTimeline()
{
    m_layout.timelineSwitchedOn = !m_layout.timelineSwitchedOn;
    Q_EMIT layoutChanged();
}

void StudioController::onSetTimelineHeight(int heightPx)
{
    // The clamp comes before the comparison, so asking again past a limit emits nothing.
    const int height
        = std::clamp(heightPx, StudioLayout::kMinTimelineHeight, StudioLayout::kMaxTimelineHeight);
    if (height == m_layout.timelineHeight)
        return;
    m_layout.timelineHeight = height;
    Q_EMIT layoutChanged();
}

void StudioController::onToggleTrack(TrackSwitch which, const std::string &key)
{
    const std::string message = toggleTrackSwitch(m_switches, which, key);
    // Locks only guard editing; hiding and bypassing change what is drawn and heard.
    if (which != TrackSwitch::Lock) {
        rebuildPlan();
        Q_EMIT projectChanged();
        // The subtitles row also controls what subtitles() returns.
        if (key == "subtitles")
            Q_EMIT subtitlesChanged();
    }
    Q_EMIT layoutChanged();
    notify(Notice{message, "info", std::nullopt, {}});
}

void StudioController::openDialog(StudioDialog dialog)
{
    // insert().second and erase's count are nonzero only on a real change, so a repeated open or
    // close emits nothing.
    if (m_openDialogs.insert(dialog).second)
        Q_EMIT layoutChanged();
}

void StudioController::closeDialog(StudioDialog dialog)
{
    if (m_openDialogs.erase(dialog))
        Q_EMIT layoutChanged();
}

void StudioController::onSetInPointMs(std::optional<double> timeMs)
{
    // No check against the other point; an in point may come after the out point.
    m_points.inMs = timeMs;
    Q_EMIT layoutChanged();
}

void StudioController::onSetOutPointMs(std::optional<double> timeMs)
{
    m_points.outMs = timeMs;
    Q_EMIT layoutChanged();
}

void StudioController::setAnalytics(UsageAnalytics *analytics)
{
    m_analytics = analytics;
    // Each call records a new session start in the log just set.
    trackEvent("session_start");
}

void StudioController::trackEvent(const std::string &type, const model::Json &members)
{
    if (m_analytics)
        m_analytics->trackEvent(type, members);
}

// ---- notifications --------------------------------------------------------------------------

void StudioController::notify(Notice notice)
{
    const std::string id = m_toasts.push(notice.message, notice.type, notice.actionLabel, nowMs());
    // An action is kept only together with a label; an action without a button could never run.
    if (notice.action && notice.actionLabel)
        m_toastActions[id] = std::move(notice.action);
    // actionLabel is an empty QString when the notice has no button.
    Q_EMIT noticePosted(QString::fromStdString(id), QString::fromStdString(notice.message),
                        QString::fromStdString(notice.type),
                        notice.actionLabel ? QString::fromStdString(*notice.actionLabel) : QString());
    toastsMoved();
}

void StudioController::notify(const QString &message, const char *type)
{
    notify(Notice{message.toStdString(), type, std::nullopt, {}});
}

void StudioController::toastsMoved()
{
    // Actions live as long as their toasts.
    for (auto it = m_toastActions.begin(); it != m_toastActions.end();) {
        // Every toast is checked for each kept action; an action whose toast expired or was
        // dismissed is erased.
        const bool shown = std::any_of(m_toasts.toasts().begin(), m_toasts.toasts().end(),
                                       [&](const Toast &toast) { return toast.id == it->first; });
        it = shown ? std::next(it) : m_toastActions.erase(it);
    }
    if (auto next = m_toasts.nextExpiryMs())
        m_toastExpiry.start(std::max(1, static_cast<int>(*next - nowMs())));
    else
        m_toastExpiry.stop();
    Q_EMIT toastsChanged();
}

void StudioController::runToastAction(const std::string &toastId)
{
    auto it = m_toastActions.find(toastId);
    // An unknown id, such as a toast that already expired, does nothing.
    if (it == m_toastActions.end())
        return;
    // The action is moved out and its entry erased before toastsMoved, which would otherwise
    // destroy it. Running it last lets it post notices of its own, as Undo's does.
    std::function<void()> action = std::move(it->second);
    m_toastActions.erase(it);
    m_toasts.dismiss(toastId);
    toastsMoved();
    action();
}

void StudioController::dismissToast(const std::string &toastId)
{
    m_toasts.dismiss(toastId);
    toastsMoved();
}

// ---- the key table --------------------------------------------------------------------------

void StudioController::runShortcut(const ShortcutStep &step)
{
    using Op = ShortcutStep::Op;
    // Numeric steps read step.value and text steps read step.text. A SetInPoint or SetOutPoint
    // step always sets a point; only ClearInOut clears both.
    switch (step.op) {
    case Op::Save:
        onSave();
        break;
    case Op::Undo:
        onUndo();
        break;
    case Op::Redo:
        onRedo();
        break;
    case Op::OpenPalette:
        openDialog(StudioDialog::CommandPalette);
        break;
    case Op::OpenShortcuts:
        openDialog(StudioDialog::Shortcuts);
        break;
    case Op::TogglePlay:
        onTogglePlay();
        break;
    case Op::Play:
        onPlay();
        break;
    case Op::Pause:
        onPause();
        break;
    case Op::Seek:
        onSeekMs(step.value);
        break;
    case Op::SetRate:
        onPlaybackRateChange(step.value);
        break;
    case Op::SetInPoint:
        onSetInPointMs(step.value);
        break;
    case Op::SetOutPoint:
        onSetOutPointMs(step.value);
        break;
    case Op::ClearInOut:
        m_points = {};
        Q_EMIT layoutChanged();
        break;
    case Op::AddQuickCue:
        onAddQuickCue({step.text});
        break;
    case Op::ToggleMute:
        onToggleMute();
        break;
    case Op::ToggleFullScreen:
        onToggleFullscreen();
        break;
    case Op::CycleUiVisibility:
        onCycleUiVisibility();
        break;
    case Op::DeleteCue:
        onDeleteCue(step.text);
        break;
    case Op::Deselect:
        onDeselect();
        break;
    }
}

} // namespace veilcast::workspace
