#pragma once

#include <QMainWindow>

class QLabel;

namespace veilcast::workspace {

// The studio's one window: a composition root that lays out the views and nothing more.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Shows, restores and focuses the window, as a second start of the program asks.
    void bringToFront();

    // Shows which media the host handed over until the player views take this place.
    void showRequestedMedia(const QString &path);

private:
    QLabel *m_status = nullptr; // child widget
};

} // namespace veilcast::workspace
