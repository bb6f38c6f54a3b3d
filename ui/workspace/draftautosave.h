#pragma once

#include "ui/workspace/core/draftrecord.h"
#include "ui/workspace/core/studiostore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace veilcast::workspace {

// Keeps the working state as an automatic draft: a save 800 ms after the last change (and never
// later than a few seconds after the first unsaved one, so playback, whose moving position is a
// change every few milliseconds, cannot put off the save of an edit made while playing), nothing
// written before the user has answered the offer of the draft found at start, and the offer's
// restore and discard. Lives on the interface thread; the store writes elsewhere.
class DraftAutosave : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDebounceMs = 800;
    // The longest a change waits for a quiet moment before the save runs anyway.
    static constexpr int kLongestWaitMs = 4000;

    enum class SaveStatus { Idle, Saving, Saved };

    // What the studio holds right now (the record without `savedAt`).
    using Snapshot = std::function<DraftRecord()>;
    using Clock = std::function<std::int64_t()>;

    DraftAutosave(StudioStore &store, Snapshot snapshot, Clock clock, DiagnosticLog log,
                  QObject *parent = nullptr);

    // Once, when the studio starts: offers a stored draft that holds work, then takes the first
    // look at the state, which saves nothing.
    void start();
    // A watched value changed: (re)schedules the save unless the offer waits for an answer.
    void changed();
    // Runs a scheduled save now (the window closes).
    void saveNow();

    bool showRestoreModal() const { return m_showRestoreModal; }
    const std::optional<DraftRecord> &pendingDraft() const { return m_pendingDraft; }
    SaveStatus saveStatus() const { return m_saveStatus; }
    bool isRestoringVideo() const { return m_isRestoringVideo; }

    struct Restore
    {
        DraftRecord draft;
        std::optional<QString> mediaPath; // the cached video, when it is still there unchanged
    };
    // "Restore Session": the draft and its video for the controller; none without an offer.
    std::optional<Restore> handleRestoreDraft();
    // "Discard Draft": the stored draft and the media cache are cleared.
    void handleDiscardDraft();

    // Remembers a video opened by the user (its path, size and time, never its bytes).
    void cacheMedia(const QString &path);

Q_SIGNALS:
    void stateChanged();

private:
    void runSave();
    void setStatus(SaveStatus status);
    std::optional<QString> cachedVideo(const DraftRecord &draft);

    StudioStore &m_store;
    Snapshot m_snapshot;
    Clock m_clock;
    DiagnosticLog m_log;
    QTimer m_timer;
    QElapsedTimer m_waiting; // since the first change the running wait covers
    std::optional<DraftRecord> m_pendingDraft;
    bool m_showRestoreModal = false;
    bool m_decided = false;
    bool m_started = false;
    SaveStatus m_saveStatus = SaveStatus::Idle;
    bool m_isRestoringVideo = false;
};

} // namespace veilcast::workspace
