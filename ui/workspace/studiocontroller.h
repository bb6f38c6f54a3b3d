#pragma once

#include "ui/assist/engine/assistworker.h"
#include "ui/bridge/hostchannel.h"
#include "ui/bridge/launchbridge.h"
#include "ui/model/censorplan.h"
#include "ui/model/project.h"
#include "ui/playback/overlays/viewportsubtitle.h"
#include "ui/subtitles/core/subtitletracks.h"
#include "ui/workspace/core/cueoperations.h"
#include "ui/workspace/core/keyboardshortcuts.h"
#include "ui/workspace/core/playbackcheckpoints.h"
#include "ui/workspace/core/projecthistory.h"
#include "ui/workspace/core/studiolayout.h"
#include "ui/workspace/core/toastqueue.h"
#include "ui/workspace/core/usageanalytics.h"
#include "ui/workspace/demoloader.h"
#include "ui/workspace/draftautosave.h"
#include "ui/workspace/mediaengine.h"
#include "ui/workspace/pendingplayback.h"
#include "ui/workspace/playbackport.h"
#include "ui/workspace/studiodialogs.h"
#include "ui/workspace/studiosettings.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veilcast::workspace {

// The dialogs the session opens and closes; the views that show them come with their features.
enum class StudioDialog {
    Ffmpeg,
    ProfanityScanner,
    Subtitles,
    PlayerExport,
    IssueReport,
    CommandPalette,
    Shortcuts,
    About,
    Render // the studio's own hard-burn render of the opened video
};

// A notification: text, "info", "success", "warning" or "error", and an optional action button.
struct Notice
{
    std::string message;
    std::string type = "info";
    std::optional<std::string> actionLabel;
    std::function<void()> action;
};

// The top of the studio: owns the session (the Project through its history, the selection, the
// settings, the subtitle tracks, the media and its playback, the in and out points, the track
// switches, the layout and the dialogs) and turns the views' intents into changes. Views get
// values through the signals and call the operations; they hold no session state.
class StudioController : public QObject
{
    Q_OBJECT

public:
    // `host` (may be null) carries the host commands; `dialogs` (may be null) the file choosers.
    // Without a `playback`, the player comes with the media engine (see attachEngine).
    explicit StudioController(std::unique_ptr<PlaybackPort> playback, bridge::HostChannel *host = nullptr,
                              StudioDialogs *dialogs = nullptr, QObject *parent = nullptr);
    ~StudioController() override;

    // The media engine (not owned, outlives the controller), once its libraries are loaded: the
    // previews, the waveform, the demo and the render come from it, and the player too when none
    // was given. Media opened before it arrived opens now.
    void attachEngine(MediaEngine &engine);
    MediaEngine *engine() const { return m_engine; }
    // The render of the engine; fails with a readable text while it is still loading.
    render::RenderFunction renderFunction() const;

    void setDialogs(StudioDialogs *dialogs) { m_dialogs = dialogs; }
    // The local usage log (not owned); recording starts with "session_start".
    void setAnalytics(UsageAnalytics *analytics);
    // Records a usage event when there is a log and it is switched on.
    void trackEvent(const std::string &type, const model::Json &members = model::Json::object());
    // The host's commands (the player installs), or null without a host.
    bridge::HostChannel *host() const { return m_host; }

    // --- The local store: drafts, the media cache, playback checkpoints, remembered choices.
    // Once, at start: keeps work in `store` from now on and offers the draft found there.
    // Without it the session keeps its remembered choices in memory and writes no draft.
    void startPersistence(StudioStore &store, DiagnosticLog log);
    KeyValueStore &keyValueStore()
    {
        return m_store ? static_cast<KeyValueStore &>(*m_store) : m_memoryStore;
    }
    // The draft on offer while the restore dialog is due, else null.
    const DraftRecord *draftOffer() const;
    // " Saving..." and " Auto-Saved" in the menu bar.
    DraftAutosave::SaveStatus draftSaveStatus() const;
    void onRestoreDraft();
    void onDiscardDraft();
    // Writes a scheduled draft at once (the window is closing).
    void saveDraftNow();
    // Closing the window with cues asks first.
    bool shouldConfirmLeave() const { return !project().cues().empty(); }
    // A draft restored without its video: the file to re-open, shown by the empty viewport.
    const std::optional<QString> &reopenFilename() const { return m_reopenFilename; }
    // The last video played anywhere, for the empty viewport's card.
    std::optional<PlaybackCheckpoint> recentCheckpoint() { return checkpoints().mostRecent(); }

    // --- The host's side: launch media, media from a second start, the unsaved-work question.
    // Once, at start: opens the launch media and listens for later starts. True when launch
    // media was opened.
    bool startLaunchBridge() { return m_bridge->start(); }
    const bridge::LaunchBridge &launchBridge() const { return *m_bridge; }
    // The answers of the unsaved-work question.
    void onConflictSaveAndProceed();
    void onConflictDiscardAndProceed();
    void onConflictCancel();

    // --- Playback checkpoints: where each media file stopped, offered back when it is reopened.
    // The checkpoint on offer (shown over the picture in the viewing modes), or none.
    const std::optional<PlaybackCheckpoint> &resumeOffer() const { return m_resumeOffer; }
    void onResumeFromCheckpoint(double timeMs);
    void onRestartFromCheckpoint();
    void onDismissResume();

    // --- What the views read.
    const model::Project &project() const { return m_history.project(); }
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // The Project compiled with the family filter: what playback applies.
    const model::CensorPlanPtr &plan() const { return m_plan; }
    // What the picture shows: the cues minus hidden or bypassed rows, and their plan.
    const std::vector<model::Cue> &pictureCues() const { return m_pictureCues; }
    const model::CensorPlanPtr &picturePlan() const { return m_picturePlan; }
    const std::optional<std::string> &selectedCueId() const { return m_selectedCueId; }
    const model::Cue *selectedCue() const;
    const std::optional<std::string> &selectedSubtitleId() const { return m_selectedSubtitleId; }
    const StudioSettings &settings() const { return m_settings; }
    const subtitles::SubtitleTracks &subtitleTracks() const { return m_tracks; }
    // The active track's lines as the picture shows them (none while the subtitles row is hidden).
    std::vector<playback::ViewportSubtitle> subtitles() const;
    // The synthetic waveform summary of the opened media, shown where its sound is not decoded
    // (yet); empty before the first media.
    const std::vector<double> &audioPeaks() const { return m_audioPeaks; }
    // The opened media's waveform as it is decoded in the background; null for the demo.
    const std::shared_ptr<const timeline::LiveWaveform> &waveform() const { return m_waveform; }
    const QString &mediaSource() const { return m_mediaSource; }
    // The video on disk whose companion document Ctrl+S writes; empty for the demo.
    QString diskVideoPath() const { return QString::fromStdString(m_bridge->activeDiskVideoPath()); }
    // The media's length: the player's once it knows it, else the document's.
    double durationMs() const;
    double currentTimeMs() const { return m_playback->currentTimeMs(); }
    double volume() const { return m_volume; }
    bool isMuted() const { return m_muted; }
    const InOutPoints &points() const { return m_points; }
    const TrackSwitches &trackSwitches() const { return m_switches; }
    const StudioLayout &layout() const { return m_layout; }
    bool isDialogOpen(StudioDialog dialog) const { return m_openDialogs.count(dialog) > 0; }
    // True while an enabled audio cue covers the studio clock (the transport's indicator).
    bool isAudioCensored() const;
    bool isCueLocked(const model::Cue &cue) const { return workspace::isCueLocked(cue, m_switches); }
    ShortcutContext shortcutContext() const;
    PlaybackPort &playback() { return *m_playback; }
    const PlaybackPort &playback() const { return *m_playback; }

    // Draws the frame at a time onto a surface, for previews, from a second decoder of the media.
    void requestFrame(double seconds, std::shared_ptr<media::FrameSurface> surface,
                      std::function<void()> onDrawn);

    // --- Media, documents and subtitles.
    // A file chosen or dropped alone: subtitles (.srt, .vtt), a censor document (.json) or media.
    void openSingleFile(const QString &path);
    // Media handed over by the host (a launch or a second start): plays at once.
    void openMedia(const QString &path);
    // Files dropped together: media first, then documents, then subtitles, each opened as a
    // single file would be.
    void onDropFiles(const QStringList &files);
    // The demonstration: the demo video (made once and kept at the demo path), the demo
    // document and the demo subtitles, playing from the start.
    void setDemoVideoPath(const QString &path) { m_demoVideoPath = path; }
    void onLoadDemo();
    // Every change of the Project goes through the history; a labelled one also raises a
    // notification with the label and an "Undo" button.
    void setProject(model::Project project, const std::optional<std::string> &label = std::nullopt);
    void setSubtitleTracks(std::vector<subtitles::SubtitleTrack> tracks);

    // --- The operations the views call.
    void onUndo();
    void onRedo();
    void onTogglePlay();
    void onPlay();
    void onPause();
    void onPlaybackRateChange(double rate);
    void onSeekMs(double timeMs);
    void onManualSkip(double timeMs);
    void onVolumeChange(double volume);
    void onToggleMute();
    void onToggleFullscreen();
    void onSetMode(const std::string &mode);
    void onSetAutoSkip(bool on);
    void setCategoryEnabled(const std::string &category, bool enabled);
    void onToggleMode();
    void onAddQuickCue(const QuickCueRequest &request);
    void onAddBoxCue(const model::MaskBox &box, std::optional<int> lane = std::nullopt);
    void onSelectCue(const std::optional<std::string> &id);
    void onDeselect() { onSelectCue(std::nullopt); }
    // Replaces the cue with the same id (the inspector, the box toolbar, box moves).
    void onUpdateCue(const model::Cue &cue);
    void onDeleteCue(const std::string &id);
    void onDuplicateCue(const model::Cue &cue);
    void onUpdateCueTimes(const std::string &id, double startMs, double endMs);
    void onSelectSubtitle(const std::optional<std::string> &lineId);
    // A line of the active track re-timed on the timeline; bad times are dropped.
    void onUpdateSubtitleTimes(const std::string &lineId, double startMs, double endMs);
    void onAddCues(const std::vector<model::Cue> &cues);
    void onSetInPointMs(std::optional<double> timeMs);
    void onSetOutPointMs(std::optional<double> timeMs);
    void onDurationChange(double ms);
    void onSelectSubtitleTrack(const std::optional<std::string> &id);
    // --- Subtitle tracks, their lines and the caption's style.
    // New lines for the active track (a "Default Subtitles" track is made when there is none).
    void onUpdateSubtitles(subtitles::SubtitleList lines);
    // The whole track list replaced; the active id stays.
    void onUpdateTracks(std::vector<subtitles::SubtitleTrack> tracks);
    void onUpdateSubtitleStyle(const playback::SubtitleStylePatch &patch);
    void onResetStyle();
    // The track manager's actions; each returns the words of the window's banner.
    std::string onImportSubtitleTrack(const QString &path);
    std::string onNewEmptyTrack();
    std::optional<std::string> onRenameTrack(const std::string &id, const std::string &label);
    std::string onDeleteTrack(const std::string &id);
    // Reads a track's file again in another encoding (when the detected one was wrong).
    std::string onRereadTrack(const std::string &id, const std::string &encoding);
    // The synchroniser's "Load .srt / .vtt": the file's lines replace the active track's. The
    // banner's words, and whether lines were loaded.
    std::pair<std::string, bool> onLoadSubtitlesIntoActive(const QString &path);
    // "Open Movie Folder...": the folder choice, then the folder sequence over its files.
    void onOpenMovieFolder();
    // The folder sequence: the largest video opened, its subtitles matched by name and loaded as
    // tracks, a censor document beside it loaded, unrelated subtitles counted.
    void openFolderFiles(const QStringList &files);
    void onOpenVideoFile();
    void onImportJson();
    void onExportJson();
    void onSaveCompanionSidecar();
    void onSave();
    void onCycleUiVisibility();
    void onToggleTimeline();
    void onSetTimelineHeight(int heightPx);
    void onToggleTrack(TrackSwitch which, const std::string &key);
    void openDialog(StudioDialog dialog);
    void closeDialog(StudioDialog dialog);
    // A drag on the picture or the timeline is one undo step from press to release.
    void beginGesture() { m_history.beginGesture(); }
    void endGesture() { m_history.endGesture(); }
    // One step of the global key table.
    void runShortcut(const ShortcutStep &step);

    // --- The assistants. The film's hard cuts, found in the background after opening a file from
    // disk and kept per file in the store; empty until known.
    const std::vector<double> &shotCuts() const { return m_shotCuts; }
    // Stretches the cue over the shot the playhead is in (one undo step).
    void onWidenToShot(const std::string &cueId);
    // Follows the video cue's region from the playhead to the cue's end in the background, then
    // writes its keyframes (one undo step); a notice shows the run and can stop it.
    void onTrackMotion(const std::string &cueId);
    void onCancelTracking();
    bool isTracking() const { return m_trackingRequest != 0; }
    // What the assistants are doing in the background, as the top bar shows it: "Tracking motion"
    // or "Finding shot cuts" and the share done; an empty label when neither runs. Tracking, the
    // one a person asked for, is shown first.
    struct AssistActivity
    {
        std::string label;
        double done = 0;
    };
    AssistActivity assistActivity() const;
    // Stops the run assistActivity() shows.
    void onStopAssist();

    // Notifications: at most four shown by the toast stack, each gone after 4500 ms.
    void notify(Notice notice);
    const std::vector<Toast> &toasts() const { return m_toasts.toasts(); }
    // The toast's button: runs its action once, then the toast goes.
    void runToastAction(const std::string &toastId);
    void dismissToast(const std::string &toastId);

Q_SIGNALS:
    void projectChanged();
    void selectionChanged();
    void settingsChanged();
    void mediaChanged();
    void subtitlesChanged();
    // The clock, the play state, the volume, the picture or the approaching skip moved on.
    void playbackChanged();
    // In and out points, track switches, visibility, timeline, dialogs.
    void layoutChanged();
    void fullscreenToggleRequested();
    void toastsChanged();
    // The waveform was replaced, or more of it was decoded (a few times a second while decoding).
    void waveformChanged();
    // The draft offer or the autosave status changed.
    void draftChanged();
    // The shot cuts of the opened media became known (or were cleared).
    void shotCutsChanged();
    // A tracking run started or ended.
    void trackingChanged();
    // An assistant's run started, moved on or ended (see assistActivity).
    void assistActivityChanged();
    // The unsaved-work question opened, closed or changed its incoming media.
    void unsavedWorkChanged();
    // Every notification as it is raised (the toast stack shows the newest four).
    void noticePosted(const QString &toastId, const QString &message, const QString &type,
                      const QString &actionLabel);

private:
    void refresh();
    void rebuildPlan();
    void rebuildPicture();
    // After the history changed the current Project: the plan, the selection and the views.
    void projectReplaced();
    // Runs the step timer while playing only; a paused studio wakes on the player's events.
    void followPlayState();
    CueContext cueContext() const;
    void appendCue(const model::Cue &cue, const std::string &label);
    // `renameProject`: the Project takes the file's name as its title and source (not when a
    // restored draft brings its own Project). `startMs`: where playback starts.
    void useMedia(const QString &path, bool fromDisk, bool renameProject = true, double startMs = 0);
    void restoreDraft(DraftRecord draft, const std::optional<QString> &mediaPath);
    DraftRecord draftSnapshot() const;
    PlaybackCheckpoints checkpoints();
    // The media name checkpoints are kept under: the source file, else the title.
    std::string checkpointName() const;
    // After the player's news: saves on position changes and pauses, clears at the end.
    void followCheckpoints();
    // New media's duration is known: offers its checkpoint once per run.
    void offerCheckpoint();
    void hideResumeOffer();
    void openSubtitleFile(const QString &path);
    std::unique_ptr<bridge::LaunchBridge> makeLaunchBridge();
    // Media the host describes: the file plays, the Project takes its name.
    void useHostMedia(const bridge::MediaInfo &info);
    // The save dialog; false when cancelled or failed.
    bool exportJson();
    void openDocumentFile(const QString &path);
    void notify(const QString &message, const char *type);
    void toastsMoved();
    void startWaveform(const QString &path, bool decode);
    // The hover previews' decoder follows the opened media (once the engine is here).
    void followPreviewSource();
    void installWakeCallback();
    void startShotCuts(const QString &path, bool decode);
    void setShotCutsScanning(bool scanning);
    void finishTracking(std::uint64_t request, const std::string &cueId,
                        const Result<assist::TrackResult> &tracked);
    // After the tracks or the active track changed: drops a selected line that is gone.
    void subtitlesMoved();

    std::unique_ptr<PlaybackPort> m_playback;
    PendingPlayback *m_pending = nullptr;  // m_playback until the engine brings the player
    MediaEngine *m_engine = nullptr;       // not owned
    bool m_demoWaits = false;              // the demo was asked for before the engine came
    bool m_waveformWaits = false;          // the opened media's sound is decoded once the engine comes
    bridge::HostChannel *m_host;           // not owned
    UsageAnalytics *m_analytics = nullptr; // not owned
    StudioDialogs *m_dialogs;              // not owned
    ToastQueue m_toasts;
    std::map<std::string, std::function<void()>> m_toastActions;
    QTimer m_toastExpiry;
    ProjectHistory m_history;
    model::CensorPlanPtr m_plan;
    std::vector<model::Cue> m_pictureCues;
    model::CensorPlanPtr m_picturePlan;
    std::optional<std::string> m_selectedCueId;
    std::optional<std::string> m_selectedSubtitleId;
    std::vector<double> m_audioPeaks;
    std::shared_ptr<const timeline::LiveWaveform> m_waveform;
    std::unique_ptr<WaveformDecoding> m_waveformWorker; // made with the engine
    QTimer m_waveformPoll;                              // runs while the waveform decodes
    std::vector<double> m_shotCuts;
    bool m_shotCutsWait
        = false; // the opened film's cuts are scanned once the engine comes and the studio edits
    std::uint64_t m_shotCutsRequest = 0;
    bool m_shotCutsScanning = false;
    double m_shotCutsDone = 0;
    double m_trackingDone = 0;
    std::uint64_t m_trackingRequest = 0; // the running tracking run, 0 when none
    std::uint64_t m_lastTrackingRequest = 0;
    assist::AssistWorker m_shotCutsWorker; // after what its jobs report to, so they stop first
    assist::AssistWorker m_trackingWorker;
    StudioSettings m_settings;
    subtitles::SubtitleTracks m_tracks;
    QString m_mediaSource;
    QString m_demoVideoPath;
    double m_durationMs = 0;
    double m_volume = 1;
    bool m_muted = false;
    InOutPoints m_points;
    TrackSwitches m_switches;
    StudioLayout m_layout;
    std::set<StudioDialog> m_openDialogs;
    QTimer m_refresh;
    std::unique_ptr<FramePreviews> m_frames; // made with the first media once the engine is here
    DemoLoader m_demo;
    bool m_reportedFailure = false;
    std::atomic<bool> m_wakePending{false};
    StudioStore *m_store = nullptr; // not owned; null until startPersistence
    MemoryKeyValueStore m_memoryStore;
    std::unique_ptr<DraftAutosave> m_autosave;
    double m_draftTimeMs = 0; // the position the autosave last saw
    std::optional<QString> m_reopenFilename;
    std::unique_ptr<bridge::LaunchBridge> m_bridge;
    std::optional<PlaybackCheckpoint> m_resumeOffer;
    std::set<std::string> m_offeredVideoKeys; // considered once for the life of the window
    std::int64_t m_lastCheckpointSaveMs = 0;
    double m_checkpointPositionMs = -1; // the position last seen
    bool m_wasPlaying = false;
};

} // namespace veilcast::workspace
