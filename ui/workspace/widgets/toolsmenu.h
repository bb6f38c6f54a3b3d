#pragma once

#include <QMenu>

#include <functional>
#include <optional>

namespace veilcast::workspace {

class StudioController;

// The drop-down with every file, export, tool and help command and the family filters, in four
// titled sections. The same menu hangs in the native menu bar and under the bar's menu button.
// Ticking a family filter changes the settings at once and leaves the menu open.
class ToolsMenu : public QMenu
{
    Q_OBJECT

public:
    ToolsMenu(StudioController &controller, QWidget *parent);

    // Asks for a movie folder; the desktop's folder chooser unless replaced (tests answer it).
    std::function<std::optional<QString>()> chooseFolder;

    // The entry with this text (without its badge), for tests and the bindings.
    QAction *entry(const QString &text) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void openMovieFolder();

    StudioController &m_controller;
    QAction *m_saveSidecar = nullptr;
    QAction *m_subtitles = nullptr;
    QAction *m_autoSkip = nullptr;
    QAction *m_profanity = nullptr;
    QAction *m_nudityViolence = nullptr;
};

} // namespace veilcast::workspace
