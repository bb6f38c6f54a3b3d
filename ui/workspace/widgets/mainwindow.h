#pragma once

#include <QMainWindow>

namespace veilcast::playback {
class VideoViewport;
}

namespace veilcast::workspace {

class PlainTransport;
class StudioController;

// The studio's one window: a composition root that lays out the views, binds them to the
// controller and takes files dropped anywhere on it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(StudioController &controller, QWidget *parent = nullptr);

    // Shows, restores and focuses the window, as a second start of the program asks.
    void bringToFront();

    // Opens the media the host handed over.
    void showRequestedMedia(const QString &path);

    playback::VideoViewport *viewport() const { return m_viewport; }
    PlainTransport *transport() const { return m_transport; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    StudioController &m_controller;
    playback::VideoViewport *m_viewport = nullptr; // child widgets
    PlainTransport *m_transport = nullptr;
};

} // namespace veilcast::workspace
