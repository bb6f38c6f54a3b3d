#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QToolButton;

namespace veilcast::workspace {

class StudioController;
class ToolsMenu;

// The studio's top bar: the product and its version (each opens the about view), the autosave
// status, the disk link, the running assistant, the number of rules, the mode switch, undo and
// redo in the studio, the palette button and the button of the tools menu. Its buttons never take
// the keyboard focus, so the studio's keys keep working after a click on them.
class StudioMenuBar : public QWidget
{
    Q_OBJECT

public:
    StudioMenuBar(StudioController &controller, ToolsMenu &menu, QWidget *parent);

    // "idle", "saving" or "saved": what the draft autosave is doing.
    void setAutosaveStatus(const std::string &status);

    // The engine line under the name: "... • 2 active rules".
    static QString rulesText(std::size_t cueCount);

private:
    void refresh();

    StudioController &m_controller;
    QLabel *m_saveStatus = nullptr;
    QPushButton *m_linked = nullptr;
    QLabel *m_rules = nullptr;
    QPushButton *m_movie = nullptr;
    QPushButton *m_studio = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    QToolButton *m_menuButton = nullptr;
};

} // namespace veilcast::workspace
