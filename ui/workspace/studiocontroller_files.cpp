// The controller's files: opening media, documents and subtitles, the demo, and saving.
#include "ui/workspace/studiocontroller.h"

#include "ui/model/document.h"
#include "ui/subtitles/core/clock.h"
#include "ui/subtitles/core/demosubtitles.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/subtitlefile.h"
#include "ui/timeline/core/peaks.h"
#include "ui/workspace/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veilcast::workspace {

void StudioController::openSingleFile(const QString &path)
{
    // The extension is compared on the lowercased name, so "Movie.SRT" opens as subtitles.
    const QString lower = QFileInfo(path).fileName().toLower();
    if (lower.endsWith(QLatin1String(".srt")) || lower.endsWith(QLatin1String(".vtt")))
        openSubtitleFile(path);
    else if (lower.endsWith(QLatin1String(".json")))
        openDocumentFile(path);
    else {
        // Any other extension is opened as media.
        useMedia(path, true);
        const QFileInfo info(path);
        m_bridge->noteMediaOpenedElsewhere(path.toStdString(), info.completeBaseName().toStdString(),
                                           info.fileName().toStdString());
        Q_EMIT mediaChanged(); // the disk video is known now
        if (m_autosave)
            m_autosave->cacheMedia(path);
        notify(QStringLiteral("Loaded media: %1").arg(QFileInfo(path).fileName()), "success");
    }
}

void StudioController::openMedia(const QString &path)
{
    // Unlike openSingleFile, this neither caches the media nor shows a notice.
    useMedia(path, true);
    const QFileInfo info(path);
    m_bridge->noteMediaOpenedElsewhere(path.toStdString(), info.completeBaseName().toStdString(),
                                       info.fileName().toStdString());
    Q_EMIT mediaChanged(); // the disk video is known now
}

void StudioController::useMedia(const QString &path, bool fromDisk, bool renameProject, double startMs)
{
    // The duration is 0 until it is known again.
    m_mediaSource = path;
    m_reopenFilename.reset();
    m_reportedFailure = false;
    m_durationMs = 0;
    const QFileInfo info(path);
    model::Project next = project();
    // `next` is always built but is applied only when renameProject is set.
    next.setTitle(info.completeBaseName().toStdString()).setSourceFile(info.fileName().toStdString());
    // The player starts as soon as the media can play (the pending autoplay).
    m_playback->openMedia(path.toStdString(), startMs);
    // Frame previews follow the new source once the engine exists.
    followPreviewSource();
    if (renameProject)
        setProject(std::move(next));
    Q_EMIT mediaChanged();
    Q_EMIT playbackChanged();
    // After the player has the file, so the picture never waits for the waveform.
    startWaveform(path, fromDisk);
    startShotCuts(path, fromDisk);
}

void StudioController::followPreviewSource()
{
    if (!m_engine)
        return;
    if (!m_frames) {
        m_frames = m_engine->makeFramePreviews();
        m_frames->setWakeCallback([this] {
            QMetaObject::invokeMethod(
                this, [this] { m_frames->processEvents(); }, Qt::QueuedConnection);
        });
    }
    m_frames->setSource(m_mediaSource.toStdString());
}

void StudioController::startWaveform(const QString &path, bool decode)
{
    // The synthetic summary shows until the sound is decoded, and for good if it cannot be.
    m_audioPeaks = timeline::placeholderPeaks();
    // Without the engine yet, the decode starts when it arrives.
    m_waveformWaits = decode && !m_waveformWorker;
    if (decode && m_waveformWorker) {
        m_waveform = m_waveformWorker->start(path.toStdString());
        m_waveformPoll.start();
    } else {
        if (m_waveformWorker)
            m_waveformWorker->cancel();
        // Without decoding, any running decode is cancelled and its handle dropped, so the
        // placeholder peaks stay.
        m_waveform.reset();
    }
    Q_EMIT waveformChanged();
}

void StudioController::requestFrame(double seconds, std::shared_ptr<media::FrameSurface> surface,
                                    std::function<void()> onDrawn)
{
    // Before the engine arrives, no previews exist and the request is dropped.
    if (m_frames)
        m_frames->requestFrame(seconds, std::move(surface), std::move(onDrawn));
}

void StudioController::openSubtitleFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const std::optional<std::string> bytes = readFileBytes(path);
    // An unreadable file is reported the same way as an unparsable one.
    if (!bytes) {
        notify(QStringLiteral("Failed to parse subtitle file %1").arg(name), "error");
        return;
    }
    // Legacy encodings become UTF-8 first; binary or unreadable bytes make no track.
    const long long now = subtitles::epochMs();
    // `now` is passed to the reader and also names the new track.
    Result<subtitles::SubtitleFileText> read = subtitles::readSubtitleBytes(*bytes, name.toStdString(), now);
    if (!read) {
        notify(QString::fromStdString(read.error()), "error");
        return;
    }
    if (read->lines.empty()) {
        notify(QStringLiteral("No subtitles found in %1").arg(name), "warning");
        return;
    }
    // The count is taken before the lines are moved into the track.
    const std::size_t count = read->lines.size();
    // The track keeps its source path and detected encoding.
    m_tracks.appendActive({"track-" + std::to_string(now),
                           subtitles::fileNameWithoutExtension(name.toStdString()),
                           std::move(read.value().lines), true, path.toStdString(), read->encoding});
    closeDialog(StudioDialog::Subtitles);
    subtitlesMoved();
    notify(QStringLiteral("Loaded %1 subtitles from %2").arg(count).arg(name), "success");
}

void StudioController::openDocumentFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const std::optional<std::string> text = readFileBytes(path);
    Result<model::Project> parsed
        = text ? model::parseProject(*text) : Result<model::Project>(fail("unreadable"));
    if (!parsed) {
        notify(QStringLiteral("Failed to parse censor JSON %1").arg(name), "error");
        return;
    }
    const std::size_t count = parsed->cues().size();
    const double duration = parsed->durationMs();
    setProject(std::move(*parsed));
    // Only a nonzero, finite duration replaces the current one.
    if (duration != 0 && std::isfinite(duration))
        m_durationMs = duration;
    notify(QStringLiteral("Loaded %1 censor rules from %2").arg(count).arg(name), "success");
}

void StudioController::onDropFiles(const QStringList &files)
{
    openFolderFiles(files);
}

void StudioController::onLoadDemo()
{
    const QString videoPath = m_demoVideoPath;
    // The demo video is made once and kept; making it takes a few seconds.
    const bool made = QFileInfo(videoPath).size() > 0;
    // The message is shown once, not again while the load is already waiting.
    if (!made && !m_demoWaits)
        notify(QStringLiteral("Preparing the demo video…"), "info");
    m_demoWaits = !made && !m_engine; // made as soon as the engine is here
    if (m_demoWaits)
        return;
    DemoLoader::Writer writer;
    // Without the engine the writer stays empty. This point is reached that way only when the
    // video already exists.
    if (m_engine)
        writer
            = [engine = m_engine](const std::string &path, double seconds, const std::atomic<bool> *cancel) {
                  return engine->writeDemoVideo(path, seconds, cancel);
              };
    m_demo.load(videoPath, std::move(writer), [this](Result<QString> made) {
        // A failure is only logged to stderr; the open session is left as it was.
        if (!made) {
            std::fprintf(stderr, "Failed to generate demo video: %s\n", made.error().c_str());
            return;
        }
        // fromDisk is false, so neither a waveform decode nor a cut scan starts.
        useMedia(*made, false);
        setProject(model::demoProject());
        // The duration comes from the demo project, since useMedia reset it to 0.
        m_durationMs = project().durationMs();
        std::vector<subtitles::SubtitleTrack> tracks;
        tracks.push_back({"track-demo", "English (Demo)", subtitles::demoSubtitles(), true});
        setSubtitleTracks(std::move(tracks));
        // The demo has no companion on disk: saving asks where.
        m_bridge->noteMediaOpenedElsewhere({}, project().title(), project().sourceFile());
        Q_EMIT mediaChanged(); // no disk video any more
    });
}

void StudioController::onOpenVideoFile()
{
    if (!m_dialogs)
        return;
    if (std::optional<QString> path = m_dialogs->chooseVideoFile())
        openSingleFile(*path);
}

void StudioController::onImportJson()
{
    if (!m_dialogs)
        return;
    if (std::optional<QString> path = m_dialogs->chooseDocumentFile())
        openSingleFile(*path);
}

void StudioController::onExportJson()
{
    exportJson();
}

bool StudioController::exportJson()
{
    // The result is false when there are no dialogs or the user cancels.
    if (!m_dialogs)
        return false;
    const std::optional<QString> path = m_dialogs->chooseDocumentSaveFile(
        QString::fromStdString(model::downloadFileName(project().title())));
    if (!path)
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the existing file untouched.
    QSaveFile file(*path);
    const std::string text = model::serializeProject(project());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0
        || !file.commit()) {
        notify(QStringLiteral("Failed to save %1: %2").arg(QFileInfo(*path).fileName(), file.errorString()),
               "error");
        return false;
    }
    notify(QStringLiteral("Saved %1").arg(QFileInfo(*path).fileName()), "success");
    return true;
}

void StudioController::onSaveCompanionSidecar()
{
    // When the project has a companion target it is saved there. Otherwise a disk video with
    // dialogs leads to a save dialog, and without one the user is warned.
    if (m_bridge->companionTarget(project()))
        m_bridge->saveCompanionSidecarToDisk(project());
    else if (!m_bridge->activeDiskVideoPath().empty() && m_dialogs)
        exportJson(); // the Project names other media than the disk video: never over its companion
    else
        notify(QStringLiteral("No disk video file associated with current session"), "warning");
}

void StudioController::onSave()
{
    // This is like onSaveCompanionSidecar, but with no companion target it always goes to the save
    // dialog.
    if (m_bridge->companionTarget(project()))
        m_bridge->saveCompanionSidecarToDisk(project());
    else
        exportJson();
}

} // namespace veilcast::workspace
