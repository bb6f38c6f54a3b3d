#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace veilcast::workspace {

class StudioController;

// The top bar's line for the assistant running in the background: what it does, how far it is,
// and a button that stops it. Hidden while no assistant runs; its button never takes the focus,
// so the studio's keys keep working after a click on it.
class AssistStatus : public QWidget
{
    Q_OBJECT

public:
    AssistStatus(StudioController &controller, QWidget *parent);

private:
    void refresh();

    StudioController &m_controller;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
};

} // namespace veilcast::workspace
