#pragma once

#include "ui/workspace/core/errortelemetry.h"
#include "ui/workspace/core/usageanalytics.h"
#include "ui/workspace/widgets/nativedialogs.h"

#include <QMainWindow>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace veilcast::playback {
class CueInspector;
class TransportBar;
class VideoViewport;
} // namespace veilcast::playback

namespace veilcast::timeline {
class Timeline;
}

namespace veilcast::workspace {

class DropOverlay;
class StudioController;
class StudioDialogHost;
class StudioMenuBar;
class TimelineDivider;
class ToastStack;
class ToolsMenu;

// The studio's one window: a composition root that lays out the views, binds them to the
// controller, follows the controller's layout and takes files dropped anywhere on it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(StudioController &controller, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Asks whether to leave with cues in the Project; tests answer for the user.
    std::function<bool()> confirmLeave;

    // Shows, restores and focuses the window, as a second start of the program asks.
    void bringToFront();

    // Opens the media the host handed over.
    void showRequestedMedia(const QString &path);

    playback::VideoViewport *viewport() const { return m_viewport; }
    playback::TransportBar *transport() const { return m_transport; }
    playback::CueInspector *inspector() const { return m_inspector; }
    // Made the first time the layout shows it: a film opened to be watched starts without it.
    timeline::Timeline *timeline();
    StudioMenuBar *studioMenuBar() const { return m_studioBar; }
    ToolsMenu *toolsMenu() const { return m_tools; }
    StudioDialogHost *dialogHost() const { return m_dialogHost; }
    UsageAnalytics &analytics() { return m_analytics; }
    ErrorTelemetry &errors() { return m_errors; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // With cues in the Project, closing asks first.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    // Shows and hides the parts of the window as the session's layout says.
    void applyLayout();
    void placeOverlays();
    void toggleFullScreen();
    void hideDropOverlay();

    StudioController &m_controller;
    NativeDialogs m_dialogs{*this};
    // The local usage log over the studio's store.
    UsageAnalytics m_analytics;
    // The last uncaught errors, for issue reports.
    ErrorTelemetry m_errors;
    // Child widgets, owned through the widget tree.
    playback::VideoViewport *m_viewport = nullptr;
    playback::CueInspector *m_inspector = nullptr;
    TimelineDivider *m_divider = nullptr;
    timeline::Timeline *m_timeline = nullptr; // Qt child, once made
    QVBoxLayout *m_column = nullptr;          // the studio area's column, where it goes
    int m_timelineSlot = 0;
    playback::TransportBar *m_transport = nullptr;
    QPushButton *m_visibilityButton = nullptr;
    ToolsMenu *m_tools = nullptr;
    StudioMenuBar *m_studioBar = nullptr;
    StudioDialogHost *m_dialogHost = nullptr;
    ToastStack *m_toasts = nullptr;
    DropOverlay *m_dropOverlay = nullptr;
    int m_dragDepth = 0; // enters minus leaves of the drag over the window
};

} // namespace veilcast::workspace
