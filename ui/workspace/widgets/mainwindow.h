#pragma once

#include "ui/workspace/core/errortelemetry.h"
#include "ui/workspace/core/usageanalytics.h"
#include "ui/workspace/widgets/nativedialogs.h"

#include <QMainWindow>

#include <functional>

class QPushButton;
class QHBoxLayout;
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
    // How much of the window its construction builds: all of it, or first only the shell (the
    // picture, the keys, the drop target), the rest once the shell has painted, so the window
    // appears before its bars and menus are made. Whatever asks for a part builds the rest at once.
    enum class Build { Whole, ShellFirst };
    static constexpr int kLongestShellWaitMs = 1000;

    explicit MainWindow(StudioController &controller, QWidget *parent = nullptr, Build build = Build::Whole);
    ~MainWindow() override;

    // Asks whether to leave with cues in the Project; tests answer for the user.
    std::function<bool()> confirmLeave;

    // Shows, restores and focuses the window, as a second start of the program asks.
    void bringToFront();

    // Opens the media the host handed over.
    void showRequestedMedia(const QString &path);

    playback::VideoViewport *viewport() const { return m_viewport; }
    playback::TransportBar *transport();
    // Made the first time the layout shows them: a film opened to be watched starts without them.
    playback::CueInspector *inspector();
    timeline::Timeline *timeline();
    StudioMenuBar *studioMenuBar();
    ToolsMenu *toolsMenu();
    StudioDialogHost *dialogHost();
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

Q_SIGNALS:
    // The whole window is made (bars, menus, dialogs and their bindings) and, if it was showing,
    // its bars painted.
    void built();

private:
    // The bars, menus, dialogs and their bindings; once.
    void buildRest();
    void buildMenus();
    // Shows and hides the parts of the window as the session's layout says.
    void applyLayout();
    void placeOverlays();
    void toggleFullScreen();
    void hideDropOverlay();

    StudioController &m_controller;
    bool m_built = false;
    NativeDialogs m_dialogs{*this};
    // The local usage log over the studio's store.
    UsageAnalytics m_analytics;
    // The last uncaught errors, for issue reports.
    ErrorTelemetry m_errors;
    // Child widgets, owned through the widget tree.
    playback::VideoViewport *m_viewport = nullptr;
    playback::CueInspector *m_inspector = nullptr; // Qt child, once made
    QHBoxLayout *m_pictureRow = nullptr;           // where it goes, right of the picture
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
    DropOverlay *m_dropOverlay = nullptr; // Qt child, once made
    int m_dragDepth = 0;                  // enters minus leaves of the drag over the window
};

} // namespace veilcast::workspace
