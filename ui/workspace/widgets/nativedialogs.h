#pragma once

#include "ui/workspace/studiodialogs.h"

#include <QStringList>

class QWidget;

namespace veilcast::workspace {

// The desktop's own file dialogs, over the studio window.
class NativeDialogs : public StudioDialogs
{
public:
    explicit NativeDialogs(QWidget &window)
        : m_window(window)
    {}

    std::optional<QString> chooseVideoFile() override;
    std::optional<QString> chooseDocumentFile() override;
    std::optional<QString> chooseDocumentSaveFile(const QString &suggestedName) override;
    std::optional<QString> chooseMovieFolder() override;

private:
    QWidget &m_window;
};

// Every file of a folder, sub-folders included, sorted: what opening or dropping a folder reads.
QStringList filesInFolder(const QString &folder);

} // namespace veilcast::workspace
