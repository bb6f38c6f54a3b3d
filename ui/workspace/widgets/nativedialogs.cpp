/*
 * Wraps Qt's file dialogs over the studio window and turns each answer into an optional path,
 * empty when nothing was chosen. The video dialog builds its filter from the shared list of
 * openable-video extensions plus a fixed list of extra containers. The rule dialogs filter on
 * JSON, and the save dialog starts in the documents folder with a suggested name. A separate
 * helper lists every file under a folder, recursively and in sorted order.
 */
#include "ui/workspace/widgets/nativedialogs.h"

#include "ui/subtitles/core/mediaextensions.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

namespace veilcast::workspace {

namespace {

// QFileDialog returns an empty string when the user cancels, so an empty path becomes nullopt and
// any other path is passed on unchanged.
std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> NativeDialogs::chooseVideoFile()
{
    // Every container the engine plays: the films a folder or a launch opens, and the broadcast,
    // disc and older formats FFmpeg reads as well.
    QStringList patterns;
    // Each extension becomes a glob such as "*.mkv". The string_view carries no terminator, so its
    // size is passed along with its data.
    for (std::string_view extension : subtitles::mediaExtensions(subtitles::MediaUse::OpenableVideo))
        patterns << QStringLiteral("*.")
                        + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    for (const char *extension : {"ogv", "ts", "m2ts", "mts", "mpg", "mpeg", "vob", "wmv", "flv", "3gp"})
        patterns << QStringLiteral("*.") + QLatin1String(extension);
    // With patterns "*.mp4 *.ts" this gives "Videos (*.mp4 *.ts);;All files (*)". The ";;"
    // separates the two filters the dialog offers.
    const QString filter = QStringLiteral("Videos (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
    return chosen(QFileDialog::getOpenFileName(
        &m_window, QStringLiteral("Open Video"),
        QStandardPaths::writableLocation(QStandardPaths::MoviesLocation), filter));
}

std::optional<QString> NativeDialogs::chooseDocumentFile()
{
    // An empty start directory leaves the dialog's first folder to Qt.
    return chosen(QFileDialog::getOpenFileName(&m_window, QStringLiteral("Import Censor Rules"), QString(),
                                               QStringLiteral("Censor documents (*.json);;All files (*)")));
}

std::optional<QString> NativeDialogs::chooseDocumentSaveFile(const QString &suggestedName)
{
    // Joining the folder and the name lets the dialog open in the documents folder with the file
    // name already filled in.
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                          + QLatin1Char('/') + suggestedName;
    return chosen(QFileDialog::getSaveFileName(&m_window, QStringLiteral("Save Censor Rules"), start,
                                               QStringLiteral("Censor documents (*.censor.json *.json)")));
}

std::optional<QString> NativeDialogs::chooseMovieFolder()
{
    return chosen(
        QFileDialog::getExistingDirectory(&m_window, QStringLiteral("Open Movie Folder"),
                                          QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)));
}

QStringList filesInFolder(const QString &folder)
{
    // QDir::Files yields only files, never the directories themselves, and Subdirectories makes
    // the walk recurse to any depth.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // The iterator's order depends on the file system, so sorting gives the same order for the
    // same folder every time.
    files.sort();
    return files;
}

} // namespace veilcast::workspace
