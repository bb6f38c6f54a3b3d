#include "ui/workspace/draftautosave.h"

#include <QDateTime>
#include <QFileInfo>

namespace veilcast::workspace {

DraftAutosave::DraftAutosave(StudioStore &store, Snapshot snapshot, Clock clock, DiagnosticLog log,
                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_snapshot(std::move(snapshot))
    , m_clock(std::move(clock))
    , m_log(std::move(log))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDebounceMs);
    connect(&m_timer, &QTimer::timeout, this, &DraftAutosave::runSave);
}

void DraftAutosave::start()
{
    if (m_started)
        return;
    m_started = true;
    if (std::optional<DraftRecord> draft = loadDraft(m_store, m_log); draft && isWorthOffering(*draft)) {
        m_pendingDraft = std::move(draft);
        m_showRestoreModal = true;
        Q_EMIT stateChanged();
    }
}

void DraftAutosave::changed()
{
    // The first look after start and everything before the answer to the offer write nothing, so
    // the offered draft cannot be overwritten.
    if (!m_started || (m_showRestoreModal && !m_decided))
        return;
    setStatus(SaveStatus::Saving);
    if (!m_timer.isActive())
        m_waiting.start();
    else if (m_waiting.elapsed() >= kLongestWaitMs)
        return;      // waited long enough: the running wait ends and saves
    m_timer.start(); // restarts: the write waits for a quiet 800 ms
}

void DraftAutosave::saveNow()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        runSave();
    }
}

void DraftAutosave::runSave()
{
    DraftRecord draft = m_snapshot();
    draft.savedAt = m_clock();
    saveDraft(m_store, std::move(draft));
    setStatus(SaveStatus::Saved);
}

void DraftAutosave::setStatus(SaveStatus status)
{
    if (status == m_saveStatus)
        return;
    m_saveStatus = status;
    Q_EMIT stateChanged();
}

std::optional<QString> DraftAutosave::cachedVideo(const DraftRecord &draft)
{
    std::optional<CachedMedia> cached = m_store.loadCachedMedia();
    if (!cached)
        return std::nullopt;
    // The cache holds the last video opened, which need not be the draft's (the demo, say).
    const std::string name = draft.videoFilename.empty() ? draft.project.sourceFile() : draft.videoFilename;
    if (cached->filename != name)
        return std::nullopt;
    const QFileInfo file(QString::fromStdString(cached->path));
    // Only the very file that was opened: same size and modification time.
    if (!file.isFile() || file.size() != cached->sizeBytes
        || file.lastModified().toMSecsSinceEpoch() != cached->modifiedMs) {
        if (m_log)
            m_log("[Veilcast] Failed to restore video from the media cache: " + cached->path
                  + (file.isFile() ? " has changed since it was opened" : " is no longer there"));
        return std::nullopt;
    }
    return file.absoluteFilePath();
}

std::optional<DraftAutosave::Restore> DraftAutosave::handleRestoreDraft()
{
    if (!m_pendingDraft)
        return std::nullopt;
    m_decided = true;
    Restore restore{std::move(*m_pendingDraft), std::nullopt};
    if (restore.draft.hasVideoInIDB) {
        m_isRestoringVideo = true;
        restore.mediaPath = cachedVideo(restore.draft);
        m_isRestoringVideo = false;
    }
    m_pendingDraft.reset();
    m_showRestoreModal = false;
    Q_EMIT stateChanged();
    changed(); // the offer closing is itself a change
    return restore;
}

void DraftAutosave::handleDiscardDraft()
{
    m_decided = true;
    clearDraft(m_store);
    m_store.clearCachedMedia();
    m_pendingDraft.reset();
    m_showRestoreModal = false;
    Q_EMIT stateChanged();
    changed();
}

void DraftAutosave::cacheMedia(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return;
    m_store.saveCachedMedia({file.absoluteFilePath().toStdString(), file.fileName().toStdString(),
                             file.size(), file.lastModified().toMSecsSinceEpoch(), m_clock()});
}

} // namespace veilcast::workspace
