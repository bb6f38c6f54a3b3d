#pragma once

#include <QObject>

class QWidget;

namespace veilcast::workspace {

class StudioController;

// The studio's global keys: watches every key press of the application while the studio
// window is active, asks the key table what it means and runs it on the controller. Keys work
// without a click first, wherever the focus is, except in fields that take typing.
class KeyboardHandler : public QObject
{
    Q_OBJECT

public:
    KeyboardHandler(StudioController &controller, QWidget &window);
    ~KeyboardHandler() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StudioController &m_controller;
    QWidget &m_window;
};

} // namespace veilcast::workspace
