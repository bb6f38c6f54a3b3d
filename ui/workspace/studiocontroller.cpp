#include "ui/workspace/studiocontroller.h"

#include "ui/model/document.h"
#include "ui/subtitles/core/demosubtitles.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <utility>

namespace veilcast::workspace {

namespace {

constexpr int kRefreshMs = 16;
constexpr double kRegionCueLengthMs = 3000;

long long wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

StudioController::StudioController(std::unique_ptr<PlaybackPort> playback, QObject *parent)
    : QObject(parent)
    , m_playback(std::move(playback))
    , m_history({}, ProjectHistory::kDefaultMaxHistory, [this](const std::string &label) {
        Q_EMIT notify(QString::fromStdString(label), QStringLiteral("info"));
    })
{
    // While playing, the playback step and the views follow the display refresh; otherwise
    // only the player's notifications (ready, a seek's position, the end) wake the studio.
    m_refresh.setTimerType(Qt::PreciseTimer);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &StudioController::refresh);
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
    rebuildPlan();
}

StudioController::~StudioController()
{
    m_playback->setWakeCallback({});
}

void StudioController::refresh()
{
    m_playback->processEvents();
    m_playback->step();
    if (auto failure = m_playback->failure(); failure && !m_reportedFailure) {
        m_reportedFailure = true;
        Q_EMIT mediaChanged();
    }
    followPlayState();
    Q_EMIT playbackChanged();
}

void StudioController::followPlayState()
{
    if (m_playback->isPlaying() && !m_refresh.isActive())
        m_refresh.start();
    else if (!m_playback->isPlaying() && m_refresh.isActive())
        m_refresh.stop();
}

void StudioController::rebuildPlan()
{
    auto plan = std::make_shared<const model::CensorPlan>(
        model::CensorPlan::build(project(), planOptions(m_settings)));
    // A cue the studio cannot apply stays in the document; say so once, when it appears.
    std::set<std::string> known;
    if (m_plan)
        for (const model::PlanWarning &warning : m_plan->warnings())
            known.insert(m_plan->cues()[warning.cueIndex].id + '\n' + warning.text);
    std::vector<QString> fresh;
    for (const model::PlanWarning &warning : plan->warnings()) {
        const model::PlannedCue &cue = plan->cues()[warning.cueIndex];
        if (!known.count(cue.id + '\n' + warning.text))
            fresh.push_back(QStringLiteral("Cue \"%1\": %2")
                                .arg(QString::fromStdString(cue.label.value_or(cue.id)),
                                     QString::fromStdString(warning.text)));
    }
    m_plan = std::move(plan);
    m_playback->setPlan(m_plan);
    for (const QString &text : fresh)
        Q_EMIT notify(text, QStringLiteral("warning"));
}

void StudioController::openMedia(const QString &path)
{
    m_mediaSource = path;
    m_reportedFailure = false;
    const QFileInfo info(path);
    model::Project next = project();
    next.setTitle(info.completeBaseName().toStdString()).setSourceFile(info.fileName().toStdString());
    m_playback->openMedia(path.toStdString(), 0);
    setProject(std::move(next));
    Q_EMIT mediaChanged();
}

void StudioController::setProject(model::Project next, const std::optional<std::string> &label)
{
    m_history.setProject(std::move(next), label);
    projectReplaced();
}

void StudioController::onUndo()
{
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
    rebuildPlan();
    if (m_selectedCueId && !project().findCue(*m_selectedCueId)) {
        m_selectedCueId.reset();
        Q_EMIT selectionChanged();
    }
    Q_EMIT projectChanged();
}

void StudioController::setSubtitles(std::vector<playback::ViewportSubtitle> subtitles)
{
    m_subtitles = std::move(subtitles);
    Q_EMIT projectChanged();
}

void StudioController::onLoadDemo(const QString &videoPath)
{
    m_demo.load(videoPath, [this](Result<QString> made) {
        if (!made) {
            std::fprintf(stderr, "Failed to generate demo video: %s\n", made.error().c_str());
            return;
        }
        openMedia(*made);
        setProject(model::demoProject());
        std::vector<playback::ViewportSubtitle> lines;
        for (const auto &line : subtitles::demoSubtitles())
            lines.push_back({line.startMs, line.endMs, QString::fromStdString(line.text)});
        setSubtitles(std::move(lines));
    });
}

void StudioController::onTogglePlay()
{
    m_playback->togglePlay();
    followPlayState();
    Q_EMIT playbackChanged();
}

void StudioController::onPlay()
{
    if (!m_playback->isPlaying())
        onTogglePlay();
}

void StudioController::onPause()
{
    if (m_playback->isPlaying())
        onTogglePlay();
}

void StudioController::onSetRate(double rate)
{
    m_playback->setRate(rate);
    Q_EMIT playbackChanged();
}

void StudioController::onSeekMs(double timeMs)
{
    m_playback->seekMs(timeMs);
    Q_EMIT playbackChanged();
}

void StudioController::onManualSkip(double timeMs)
{
    m_playback->manualSkip(timeMs);
    Q_EMIT playbackChanged();
}

void StudioController::onSelectCue(const std::optional<std::string> &id)
{
    m_selectedCueId = id;
    Q_EMIT selectionChanged();
    if (id && m_settings.mode != "studio") {
        setMode("studio");
        Q_EMIT notify(QStringLiteral("Switched to Studio Editor mode"), QStringLiteral("info"));
    }
}

void StudioController::onAddBoxCue(const model::MaskBox &box)
{
    const double start = std::max(0.0, m_playback->currentTimeMs());
    const double end = std::min(m_playback->durationMs(), start + kRegionCueLengthMs);
    model::Cue cue = model::Cue::make("cue-box-" + std::to_string(wallClockMs()), "video", "blur", start, end,
                                      "nudity", "high");
    cue.setLabel("Region Blur").setEnabled(true).setBox(box).setTrackIndex(0);
    cue.setParam("blurRadius", m_settings.defaultBlurRadius);
    std::vector<model::Cue> cues = project().cues();
    cues.push_back(cue);
    model::Project next = project();
    next.setCues(std::move(cues));
    setProject(std::move(next), std::string("Added Region Blur cue"));
    onSelectCue(cue.id());
}

void StudioController::onUpdateCue(const model::Cue &cue)
{
    std::vector<model::Cue> cues = project().cues();
    auto it = std::find_if(cues.begin(), cues.end(), [&](const model::Cue &c) { return c.id() == cue.id(); });
    if (it == cues.end())
        return;
    *it = cue;
    model::Project next = project();
    next.setCues(std::move(cues));
    setProject(std::move(next));
}

void StudioController::setMode(const std::string &mode)
{
    if (mode == m_settings.mode)
        return;
    m_settings.mode = mode;
    Q_EMIT settingsChanged();
}

void StudioController::setCategoryEnabled(const std::string &category, bool enabled)
{
    auto it = m_settings.enabledCategories.find(category);
    if (it == m_settings.enabledCategories.end() || it->second == enabled)
        return;
    it->second = enabled;
    rebuildPlan();
    Q_EMIT settingsChanged();
    Q_EMIT projectChanged();
}

} // namespace veilcast::workspace
