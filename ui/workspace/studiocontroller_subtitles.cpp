// The controller's subtitle tracks: their lines, the caption's style, the track manager's actions
// and the opening of a whole movie folder.
#include "ui/workspace/studiocontroller.h"

#include "ui/model/document.h"
#include "ui/subtitles/core/clock.h"
#include "ui/subtitles/core/medianames.h"
#include "ui/subtitles/core/subtitlefile.h"
#include "ui/workspace/filebytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

namespace {

bool hasExtension(const QString &path, std::initializer_list<const char *> extensions)
{
    // Matching is case-insensitive on the path only, so "Film.SRT" matches ".srt". The listed
    // extensions must themselves be lower case.
    const QString lower = path.toLower();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char *extension) { return lower.endsWith(QLatin1String(extension)); });
}

// The deepest folder holding every file, so that names within it keep their sub-folders
// ("/Subs/English.srt"), which the matcher reads as subtitles kept beside the film.
QString commonFolder(const QStringList &files)
{
    // Starts from the first file's folder and climbs one parent at a time until each file's
    // absolute path begins with it. The trailing '/' keeps "/m/Film" from matching
    // "/m/Filmography/x". For example, "/m/Film/film.mkv" and "/m/Film/Subs/en.srt" give
    // "/m/Film".
    QString folder = QFileInfo(files.front()).absolutePath();
    for (const QString &file : files) {
        const QString absolute = QFileInfo(file).absoluteFilePath();
        while (!folder.isEmpty() && !absolute.startsWith(folder.endsWith('/') ? folder : folder + '/')) {
            const QString parent = QFileInfo(folder).path();
            // A folder that is its own parent has no further step up, so the result becomes empty
            // and the loop ends. An empty result means no shared folder was found.
            folder = parent == folder ? QString() : parent;
        }
    }
    return folder;
}

} // namespace

void StudioController::onUpdateSubtitles(subtitles::SubtitleList lines)
{
    // updateActive receives a replacement function that ignores the old lines and returns the new
    // ones, stamped with the current time.
    m_tracks.updateActive([&](const subtitles::SubtitleList &) { return lines; }, subtitles::epochMs());
    subtitlesMoved();
}

void StudioController::onUpdateTracks(std::vector<subtitles::SubtitleTrack> tracks)
{
    // Replaces the whole track list at once, so the tracks' ids and the active choice come from
    // the caller.
    m_tracks.tracks = std::move(tracks);
    subtitlesMoved();
}

void StudioController::onUpdateSubtitleStyle(const playback::SubtitleStylePatch &patch)
{
    playback::applyStylePatch(m_settings.subtitleStyle, patch);
    Q_EMIT settingsChanged();
}

void StudioController::onResetStyle()
{
    // A default-constructed style is the reset state.
    m_settings.subtitleStyle = {};
    Q_EMIT settingsChanged();
}

// Every outcome returns a status message for the user. Only the success path appends a track, with
// id "track-<epoch ms>" and the file name without its extension as the label.
std::string StudioController::onImportSubtitleTrack(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return "Failed to parse subtitle file.";
    const long long now = subtitles::epochMs();
    Result<subtitles::SubtitleFileText> read = subtitles::readSubtitleBytes(*bytes, name.toStdString(), now);
    if (!read)
        return read.error();
    if (read->lines.empty())
        return "No valid subtitle lines found in file.";
    const std::string label = subtitles::fileNameWithoutExtension(name.toStdString());
    const std::size_t count = read->lines.size();
    // The line count is taken before the lines are moved into the new track, since moving empties
    // them.
    m_tracks.appendActive({"track-" + std::to_string(now), label, std::move(read.value().lines), true,
                           path.toStdString(), read->encoding});
    subtitlesMoved();
    return "Added track \"" + label + "\" with " + std::to_string(count) + " subtitles!";
}

std::string StudioController::onNewEmptyTrack()
{
    const std::string label = m_tracks.addEmptyTrack(subtitles::epochMs());
    subtitlesMoved();
    return "Created new subtitle track: " + label;
}

// When m_tracks.rename reports false, nothing is signalled and nullopt is returned. Success emits
// only subtitlesChanged, not subtitlesMoved, since no lines changed.
std::optional<std::string> StudioController::onRenameTrack(const std::string &id, const std::string &label)
{
    if (!m_tracks.rename(id, label))
        return std::nullopt;
    Q_EMIT subtitlesChanged();
    return "Track renamed";
}

std::string StudioController::onDeleteTrack(const std::string &id)
{
    m_tracks.remove(id);
    subtitlesMoved();
    return "Deleted subtitle track";
}

// Decodes the track's source file again with the requested encoding. Only cues and encoding are
// replaced, so the id and label stay. On any failure the track is left as it was.
std::string StudioController::onRereadTrack(const std::string &id, const std::string &encoding)
{
    auto track = std::find_if(m_tracks.tracks.begin(), m_tracks.tracks.end(),
                              [&](const subtitles::SubtitleTrack &candidate) { return candidate.id == id; });
    if (track == m_tracks.tracks.end() || track->sourcePath.empty())
        return "This track was not read from a file.";
    const QString path = QString::fromStdString(track->sourcePath);
    const QString name = QFileInfo(path).fileName();
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return "Could not read " + name.toStdString() + " again.";
    Result<subtitles::SubtitleFileText> read
        = subtitles::readSubtitleBytes(*bytes, name.toStdString(), subtitles::epochMs(), encoding);
    if (!read)
        return read.error();
    if (read->lines.empty())
        return "No valid subtitle lines found in file.";
    track->cues = std::move(read.value().lines);
    track->encoding = read->encoding;
    subtitlesMoved();
    return "Read \"" + track->label + "\" again as " + track->encoding;
}

// The bool says whether the active track's lines were replaced. That happens only for a readable
// file with at least one cue.
std::pair<std::string, bool> StudioController::onLoadSubtitlesIntoActive(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return {"Failed to parse subtitle file.", false};
    Result<subtitles::SubtitleFileText> read
        = subtitles::readSubtitleBytes(*bytes, name.toStdString(), subtitles::epochMs());
    if (!read)
        return {read.error(), false};
    if (read->lines.empty())
        return {"No valid subtitle cues found in file.", false};
    const std::size_t count = read->lines.size();
    onUpdateSubtitles(std::move(read.value().lines));
    return {"Imported " + std::to_string(count) + " subtitle cues!", true};
}

// Without dialogs there is no way to choose a folder, so nothing happens.
void StudioController::onOpenMovieFolder()
{
    if (!m_dialogs)
        return;
    const std::optional<QString> folder = m_dialogs->chooseMovieFolder();
    if (!folder)
        return;
    QStringList files;
    // Lists every file in the folder's sub-folders as well. Sorting fixes the order, which decides
    // ties between videos and which document is found first.
    QDirIterator it(*folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    openFolderFiles(files);
}

void StudioController::openFolderFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // The largest video is the film; without one, each file opens as if it came alone.
    qint64 largest = -1;
    int chosen = -1;
    // The strict '>' keeps the first of several equally large videos in sorted order.
    for (int i = 0; i < files.size(); ++i) {
        if (!subtitles::isChoosableVideoName(QFileInfo(files[i]).fileName().toStdString()))
            continue;
        const qint64 size = QFileInfo(files[i]).size();
        if (size > largest) {
            largest = size;
            chosen = i;
        }
    }
    if (chosen < 0) {
        for (const QString &file : files)
            openSingleFile(file);
        return;
    }
    const QString video = files[chosen];
    openSingleFile(video);

    // Files are named relative to the common folder with a leading '/'. When no common folder
    // exists, only the bare file name is used.
    const QString folder = commonFolder(files);
    std::vector<std::string> names;
    for (const QString &file : files) {
        const QString absolute = QFileInfo(file).absoluteFilePath();
        // Rooted at the common folder ("/Subs/English.srt"), so a sub-folder's name stands between
        // two separators as the matcher expects.
        names.push_back((folder.isEmpty() ? QFileInfo(file).fileName()
                                          : QLatin1Char('/') + QDir(folder).relativeFilePath(absolute))
                            .toStdString());
    }
    // names keeps the order of files, so each match's item is also an index into files.
    const std::vector<subtitles::SubtitleMatch> matches
        = subtitles::matchSubtitles(names[static_cast<std::size_t>(chosen)], names);
    const long long now = subtitles::epochMs();
    std::vector<subtitles::SubtitleTrack> made;
    // Each readable, non-empty match becomes an inactive track with id "track-<now>-<i>", so
    // tracks from one opening differ. Unreadable or empty matches are skipped without a message.
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const QString path = files[static_cast<int>(matches[i].item)];
        const std::optional<std::string> bytes = readFileBytes(path);
        if (!bytes)
            continue;
        Result<subtitles::SubtitleFileText> read
            = subtitles::readSubtitleBytes(*bytes, QFileInfo(path).fileName().toStdString(), now);
        if (!read || read->lines.empty())
            continue;
        made.push_back({"track-" + std::to_string(now) + "-" + std::to_string(i), matches[i].label,
                        std::move(read.value().lines), false, path.toStdString(), read->encoding});
    }
    if (!made.empty()) {
        std::string labels;
        for (const subtitles::SubtitleTrack &track : made)
            labels += (labels.empty() ? "" : ", ") + track.label;
        const std::size_t count = made.size();
        std::string firstId;
        // freeId may change an id that is already taken. The first track's final id is kept so it
        // can become the selected track.
        for (subtitles::SubtitleTrack &track : made) {
            track.id = m_tracks.freeId(track.id);
            if (firstId.empty())
                firstId = track.id;
            m_tracks.tracks.push_back(std::move(track));
        }
        m_tracks.select(firstId);
        subtitlesMoved();
        notify(QString::fromStdString("Auto-detected " + std::to_string(count) + " subtitle"
                                      + (count > 1 ? "s" : "") + " for movie: " + labels),
               "success");
    }

    // A censor document named after the film, else the only one there.
    const QString videoStem = QString::fromStdString(
        std::string(subtitles::withoutExtension(QFileInfo(video).fileName().toStdString())));
    QStringList documents;
    for (const QString &file : files)
        if (hasExtension(file, {".json"}))
            documents << file;
    QString document;
    // The first JSON file (in sorted order) whose stem begins with the video's stem, ignoring
    // case, wins. For example, with "Film.mkv", "film.json" and "Film.en.json" both qualify.
    for (const QString &candidate : documents) {
        const QString stem = QString::fromStdString(
            std::string(subtitles::withoutExtension(QFileInfo(candidate).fileName().toStdString())));
        if (stem.toLower().startsWith(videoStem.toLower())) {
            document = candidate;
            break;
        }
    }
    // Without a name match, a lone JSON file in the folder is used anyway.
    if (document.isEmpty() && documents.size() == 1)
        document = documents.front();
    if (!document.isEmpty()) {
        const std::optional<std::string> text = readFileBytes(document);
        // An unreadable file becomes a failed result, so it is skipped just like one that does not
        // parse.
        Result<model::Project> parsed
            = text ? model::parseProject(*text) : Result<model::Project>(fail("unreadable"));
        if (parsed) {
            // The duration is read before the project is moved into the controller. It replaces
            // m_durationMs only when it is finite and not zero.
            const double duration = parsed->durationMs();
            setProject(std::move(parsed.value()));
            if (duration != 0 && std::isfinite(duration))
                m_durationMs = duration;
            notify(QStringLiteral("Auto-loaded censor sidecar from %1").arg(QFileInfo(document).fileName()),
                   "info");
        }
    }

    long long subtitleFiles = 0;
    for (const QString &file : files)
        if (hasExtension(file, {".srt", ".vtt"}))
            ++subtitleFiles;
    // Only ".srt" and ".vtt" files are counted here. The notice appears only when this count
    // exceeds the number of matches.
    const long long excluded = subtitleFiles - static_cast<long long>(matches.size());
    if (excluded > 0)
        notify(QString::fromStdString("Safely excluded " + std::to_string(excluded) + " unrelated subtitle"
                                      + (excluded > 1 ? "s" : "") + " found in directory"),
               "info");
}

} // namespace veilcast::workspace
