/*
 * Supplies the default save-file chooser and the text writer shared by the export dialogs. The
 * chooser opens Qt's save dialog in the documents folder with the suggested name. writeTextFile
 * writes through QSaveFile, which replaces the target only on commit.
 */
#include "ui/export/widgets/textfilesave.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace veilcast::exporters {

SaveFileChooser nativeSaveFileChooser(QWidget *parent, const QString &title)
{
    return [parent, title](const QString &suggestedName) -> std::optional<QString> {
        const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                              + QLatin1Char('/') + suggestedName;
        const QString path = QFileDialog::getSaveFileName(parent, title, start);
        // Qt's dialog returns an empty path on cancel, which becomes nullopt, so callers treat it
        // as a cancelled save.
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };
}

Status writeTextFile(const QString &path, const std::string &text)
{
    QSaveFile file(path);
    // Short-circuiting skips later steps after the first failure, and an uncommitted QSaveFile
    // discards its temporary file. The error names only the file's base name and QSaveFile's
    // reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0
        || !file.commit())
        return fail(QStringLiteral("Failed to save %1: %2")
                        .arg(QFileInfo(path).fileName(), file.errorString())
                        .toStdString());
    return ok();
}

} // namespace veilcast::exporters
