#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/project.h"
#include "ui/playback/overlays/viewportsubtitle.h"
#include "ui/workspace/core/projecthistory.h"
#include "ui/workspace/demoloader.h"
#include "ui/workspace/playbackport.h"
#include "ui/workspace/studiosettings.h"

#include <QObject>
#include <QTimer>

#include <atomic>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::workspace {

// The top of the studio: owns the session (the Project, the selection, the settings, the
// subtitle lines shown, the media and its playback) and turns the views' intents into changes.
// Views get values through the signals and call the operations; they hold no session state.
class StudioController : public QObject
{
    Q_OBJECT

public:
    explicit StudioController(std::unique_ptr<PlaybackPort> playback, QObject *parent = nullptr);
    ~StudioController() override;

    const model::Project &project() const { return m_history.project(); }
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // The Project compiled with the family filter: what playback, pictures and badges apply.
    const model::CensorPlanPtr &plan() const { return m_plan; }
    const std::optional<std::string> &selectedCueId() const { return m_selectedCueId; }
    const StudioSettings &settings() const { return m_settings; }
    const std::vector<playback::ViewportSubtitle> &subtitles() const { return m_subtitles; }
    const QString &mediaSource() const { return m_mediaSource; }
    PlaybackPort &playback() { return *m_playback; }
    const PlaybackPort &playback() const { return *m_playback; }

    // Media, documents and subtitles.
    void openMedia(const QString &path);
    // Every change of the Project goes through the history; a labelled one also raises an
    // "info" notification with the label (the toast that offers "Undo").
    void setProject(model::Project project, const std::optional<std::string> &label = std::nullopt);
    void setSubtitles(std::vector<playback::ViewportSubtitle> subtitles);
    // The demonstration: the demo video (made once and kept at `videoPath`), the demo document
    // and the demo subtitles, playing from the start.
    void onLoadDemo(const QString &videoPath);

    // Operations the views call.
    void onUndo();
    void onRedo();
    void onTogglePlay();
    void onPlay();
    void onPause();
    void onSetRate(double rate);
    void onSeekMs(double timeMs);
    void onManualSkip(double timeMs);
    void onSelectCue(const std::optional<std::string> &id);
    void onAddBoxCue(const model::MaskBox &box);
    void onUpdateCue(const model::Cue &cue);
    void setMode(const std::string &mode);
    void setCategoryEnabled(const std::string &category, bool enabled);

Q_SIGNALS:
    void projectChanged();
    void selectionChanged();
    void settingsChanged();
    void mediaChanged();
    // The clock, the play state, the picture or the approaching skip moved on.
    void playbackChanged();
    // A message for the user: text and "info", "success", "warning" or "error".
    void notify(const QString &message, const QString &type);

private:
    void refresh();
    void rebuildPlan();
    // After the history changed the current Project: the plan, the selection and the views.
    void projectReplaced();
    // Runs the step timer while playing only; a paused studio wakes on the player's events.
    void followPlayState();

    std::unique_ptr<PlaybackPort> m_playback;
    ProjectHistory m_history;
    model::CensorPlanPtr m_plan;
    std::optional<std::string> m_selectedCueId;
    StudioSettings m_settings;
    std::vector<playback::ViewportSubtitle> m_subtitles;
    QString m_mediaSource;
    QTimer m_refresh;
    DemoLoader m_demo;
    bool m_reportedFailure = false;
    std::atomic<bool> m_wakePending{false};
};

} // namespace veilcast::workspace
