// The controller's assistants: the film's shot cuts in the background, widening a cue to its shot,
// and tracking a region's motion into keyframes.
#include "ui/workspace/studiocontroller.h"

#include "ui/assist/core/assisttexts.h"
#include "ui/assist/core/shotedits.h"
#include "ui/model/keyframes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

namespace veilcast::workspace {

namespace {

// One stored record per file, under its absolute path.
std::string shotCutsKey(const QString &path)
{
    // The key uses the absolute path, so two relative paths to one file share a record. Whether
    // the record still fits the file is decided separately, by its size and modification time.
    return "veilcast_shot_cuts_v1:" + QFileInfo(path).absoluteFilePath().toStdString();
}

// The records of the most recently opened films are kept; older ones go.
constexpr std::size_t kShotCutsKept = 200;
// The index record lists the stored cut keys. assist::touchShotCutsIndex trims it to kShotCutsKept
// entries.
const std::string kShotCutsIndexKey = "veilcast_shot_cuts_index_v1";

// A worker's share done, handed to `owner`'s thread, where `take` reads it.
MediaEngine::Progress postedTo(QObject *owner, std::function<void(double)> take)
{
    // This callback runs on the worker thread. Each report copies `done` and queues a call on
    // `owner`'s thread, so `take` always runs there and never on the worker.
    return [owner, take = std::move(take)](double done) {
        QMetaObject::invokeMethod(
            owner, [take, done] { take(done); }, Qt::QueuedConnection);
    };
}

void touchShotCuts(KeyValueStore &store, const std::string &key)
{
    // The key is counted as recently used. Each key the index drops is deleted from the store, and
    // only then is the index written back, so at most kShotCutsKept (200) records stay.
    const assist::ShotCutsIndex index
        = assist::touchShotCutsIndex(store.read(kShotCutsIndexKey), key, kShotCutsKept);
    for (const std::string &old : index.forgotten)
        store.remove(old);
    store.write(kShotCutsIndexKey, index.record);
}

} // namespace

void StudioController::startShotCuts(const QString &path, bool decode)
{
    // Each call takes a new request number, and late progress or results carrying an older number
    // are ignored. For example, file A opens as request 5 and file B as request 6; A's late result
    // checks 5 against 6 and is dropped.
    const std::uint64_t request = ++m_shotCutsRequest;
    // This clears a wait left by the previous file before deciding whether this file must wait.
    m_shotCutsWait = false;
    // The old scan is stopped and its marks cleared before anything about the new file is known.
    // setShotCutsScanning(false) also resets the progress.
    m_shotCutsWorker.cancel();
    m_shotCuts.clear();
    Q_EMIT shotCutsChanged();
    setShotCutsScanning(false);
    // Without decoding, for example the demo opened through useMedia with fromDisk false, the file
    // gets no marks, no wait and no scan.
    if (!decode)
        return;
    const QFileInfo info(path);
    const std::int64_t size = info.size();
    const std::int64_t modified = info.lastModified().toMSecsSinceEpoch();
    const std::string key = shotCutsKey(path);
    if (const auto stored = keyValueStore().read(key)) {
        // A stored record is used only if assist::shotCutsFromRecord accepts it for this size and
        // modification time. Otherwise the code falls through to a fresh scan. A hit also
        // refreshes the record's place in the index.
        if (auto cuts = assist::shotCutsFromRecord(*stored, size, modified)) {
            touchShotCuts(keyValueStore(), key);
            m_shotCuts = std::move(*cuts);
            Q_EMIT shotCutsChanged();
            return;
        }
    }
    // Scanned once the engine is here and someone edits: a film watched in movie mode needs no cut
    // marks, and its playback keeps the whole machine.
    if (!m_engine || m_settings.mode != "studio") {
        // Only the flag is set here; this call does not start the scan.
        m_shotCutsWait = true;
        return;
    }
    setShotCutsScanning(true);
    // The path becomes a std::string on the UI thread. Size and modification time are captured so
    // the record written later matches the values checked above.
    m_shotCutsWorker.start([this, engine = m_engine, request, file = path.toStdString(), key, size,
                            modified](std::stop_token stop) {
        auto progress = postedTo(this, [this, request](double done) {
            // Progress counts only while this request is current and the scan is still shown.
            if (request == m_shotCutsRequest && m_shotCutsScanning) {
                m_shotCutsDone = done;
                Q_EMIT assistActivityChanged();
            }
        });
        auto cuts = engine->scanShotCuts(file, stop, progress);
        // A cancelled run posts nothing. Any other failure is still posted, so the scanning state
        // ends.
        if (!cuts && cuts.error() == assist::kCancelled)
            return; // stopped: whoever stopped it has moved on
        QMetaObject::invokeMethod(
            this,
            [this, request, key, size, modified, cuts = std::move(cuts)] {
                if (request != m_shotCutsRequest)
                    return;
                setShotCutsScanning(false);
                // Scanning has already ended, no marks are set and no record is written, so the
                // next open scans again.
                if (!cuts)
                    return; // a film without pictures simply has no marks
                m_shotCuts = cuts.value();
                // The record is written first and then touched, so every stored record is listed
                // in the index.
                keyValueStore().write(key, assist::shotCutsRecord(size, modified, m_shotCuts));
                touchShotCuts(keyValueStore(), key);
                Q_EMIT shotCutsChanged();
            },
            Qt::QueuedConnection);
    });
}

void StudioController::setShotCutsScanning(bool scanning)
{
    // An unchanged state emits nothing. Any real change restarts progress at 0.
    if (m_shotCutsScanning == scanning)
        return;
    m_shotCutsScanning = scanning;
    m_shotCutsDone = 0;
    Q_EMIT assistActivityChanged();
}

StudioController::AssistActivity StudioController::assistActivity() const
{
    // While tracking runs, it is reported ahead of a scan. When neither runs, the activity is
    // empty.
    if (isTracking())
        return {"Tracking motion", m_trackingDone};
    if (m_shotCutsScanning)
        return {"Finding shot cuts", m_shotCutsDone};
    return {};
}

void StudioController::onStopAssist()
{
    // One Stop action handles both. If tracking runs, only tracking stops and any scan continues.
    if (isTracking()) {
        onCancelTracking();
        return;
    }
    if (!m_shotCutsScanning)
        return;
    ++m_shotCutsRequest; // whatever the stopped scan still hands over is not wanted
    m_shotCutsWorker.cancel();
    setShotCutsScanning(false);
    notify(QStringLiteral("Shot cut search stopped; it runs again when the video is next opened"), "info");
}

void StudioController::onWidenToShot(const std::string &cueId)
{
    const model::Cue *cue = project().findCue(cueId);
    if (!cue || isCueLocked(*cue))
        return;
    // The marks are also empty while a scan is still running.
    if (m_shotCuts.empty()) {
        notify(QStringLiteral("The film's shots are not known yet"), "warning");
        return;
    }
    // An empty result means there is nothing to change, and no project step is made.
    const auto widened = assist::widenedToShot(*cue, m_shotCuts, durationMs(), currentTimeMs());
    if (!widened)
        return;
    std::vector<model::Cue> cues = project().cues();
    // The widened cue replaces the cue with this id in place, so cue order is kept.
    std::replace_if(
        cues.begin(), cues.end(), [&](const model::Cue &c) { return c.id() == cueId; }, *widened);
    model::Project next = project();
    next.setCues(std::move(cues));
    setProject(std::move(next), std::string("Cue widened to the shot"));
}

void StudioController::onTrackMotion(const std::string &cueId)
{
    const model::Cue *cue = project().findCue(cueId);
    // Only video cues can be tracked.
    if (!cue || cue->type() != "video" || isCueLocked(*cue))
        return;
    if (diskVideoPath().isEmpty() && m_mediaSource.isEmpty()) {
        notify(QStringLiteral("Open a video to track motion"), "warning");
        return;
    }
    if (!m_engine) {
        notify(QStringLiteral("The media engine is still loading; try again in a moment."), "warning");
        return;
    }
    // The playhead is clamped into the cue. For a cue at 1000–5000 ms with the playhead at 7000,
    // `at` is 5000 and `to` is 1000, so tracking runs backward. With the playhead at 2000,
    // tracking runs from 2000 to 5000.
    const double at = std::clamp(currentTimeMs(), cue->startMs(), cue->endMs());
    // From the playhead to the cue's end, or back to its start when the playhead is at the end.
    const double to = at < cue->endMs() ? cue->endMs() : cue->startMs();
    // The cue's box at the start time is the region that gets followed.
    const model::MaskBox box = model::getBoxAtTime(*cue, at);
    // m_lastTrackingRequest only grows. m_trackingRequest is set to 0 whenever a run ends or is
    // cancelled, so it names the current run.
    const std::uint64_t request = ++m_lastTrackingRequest;
    m_trackingRequest = request;
    m_trackingDone = 0;
    Q_EMIT trackingChanged();
    Q_EMIT assistActivityChanged();
    notify(Notice{"Tracking motion...", "info", std::string("Stop"), [this] {
                      onCancelTracking();
                  }});
    // The worker reads m_mediaSource, not diskVideoPath().
    m_trackingWorker.start([this, engine = m_engine, request, cueId, file = m_mediaSource.toStdString(), box,
                            at, to](std::stop_token stop) {
        auto progress = postedTo(this, [this, request](double done) {
            if (request == m_trackingRequest) {
                m_trackingDone = done;
                Q_EMIT assistActivityChanged();
            }
        });
        auto tracked = engine->trackRegion(file, box, at, to, stop, progress);
        // A cancelled run posts nothing; onCancelTracking has already cleared the state.
        if (!tracked && tracked.error() == assist::kCancelled)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, request, cueId, tracked = std::move(tracked)] { finishTracking(request, cueId, tracked); },
            Qt::QueuedConnection);
    });
}

void StudioController::finishTracking(std::uint64_t request, const std::string &cueId,
                                      const Result<assist::TrackResult> &tracked)
{
    // Results from a cancelled or replaced run no longer match and are dropped.
    if (request != m_trackingRequest)
        return;
    // The state is cleared before the error check, so a failure still ends tracking.
    m_trackingRequest = 0;
    Q_EMIT trackingChanged();
    Q_EMIT assistActivityChanged();
    if (!tracked) {
        notify(QString::fromStdString(tracked.error()), "error");
        return;
    }
    const model::Cue *cue = project().findCue(cueId);
    // The cue may have been deleted during tracking. Empty keyframes change nothing.
    if (!cue || tracked->keyframes.empty())
        return;
    const model::Cue changed = assist::withTrackedKeyframes(*cue, tracked->keyframes);
    std::vector<model::Cue> cues = project().cues();
    std::replace_if(
        cues.begin(), cues.end(), [&](const model::Cue &c) { return c.id() == cueId; }, changed);
    model::Project next = project();
    next.setCues(std::move(cues));
    setProject(std::move(next),
               "Motion tracked: " + std::to_string(tracked->keyframes.size()) + " keyframes");
    // The note is shown after the change has been applied.
    if (!tracked->note.empty())
        notify(QString::fromStdString(tracked->note), "warning");
}

void StudioController::onCancelTracking()
{
    // When nothing is running this does nothing, so "Tracking stopped" is never shown twice.
    if (!m_trackingRequest)
        return;
    m_trackingRequest = 0;
    m_trackingWorker.cancel();
    Q_EMIT trackingChanged();
    Q_EMIT assistActivityChanged();
    notify(QStringLiteral("Tracking stopped"), "info");
}

} // namespace veilcast::workspace
