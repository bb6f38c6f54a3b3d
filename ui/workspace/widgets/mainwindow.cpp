/*
 * Builds the studio window in two stages. The constructor makes only a shell: a dark area whose
 * column layout holds a picture row with the viewport, plus the key handler, the viewport bindings
 * and the window's placement. `buildRest` then adds the bars, menus, notifications, dialog host
 * and their bindings, either at once or after the first paint. It runs only once, so every
 * accessor can call it to force the build. The inspector and timeline are made only when first
 * needed and placed into layout slots recorded during the build. `applyLayout` follows the
 * controller's signals, and the drag handlers pass dropped local files to the controller.
 */
#include "ui/workspace/widgets/mainwindow.h"

#include "ui/model/identity.h"
#include "ui/playback/overlays/overlaytexts.h"
#include "ui/playback/widgets/cueinspector.h"
#include "ui/playback/widgets/transportbar.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/subtitles/widgets/subtitledialogs.h"
#include "ui/timeline/widgets/timeline.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/dropoverlay.h"
#include "ui/workspace/widgets/keyboardhandler.h"
#include "ui/workspace/widgets/persistencebindings.h"
#include "ui/workspace/widgets/studiobindings.h"
#include "ui/workspace/widgets/studiodialoghost.h"
#include "ui/workspace/widgets/studiomenubar.h"
#include "ui/workspace/widgets/timelinedivider.h"
#include "ui/workspace/widgets/toaststack.h"
#include "ui/workspace/widgets/toolsmenu.h"

#include <QActionGroup>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace veilcast::workspace {

// The usage log and the error log both sit on the controller's key-value store and the system log
// environment. `m_dialogs` is built from this window before either of them, in the header's member
// order.
MainWindow::MainWindow(StudioController &controller, QWidget *parent, Build build)
    : QMainWindow(parent)
    , m_controller(controller)
    , m_analytics(controller.keyValueStore(), systemLogEnvironment())
    , m_errors(controller.keyValueStore(), systemLogEnvironment())
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString::fromUtf8(identity::kWindowTitle));
    // The window can shrink to 960×600 and opens at 1366×840 before being centred below.
    setMinimumSize(960, 600);
    resize(1366, 840);
    // Without this, Qt sends no drag or drop events to the window, and the drop overlay never
    // appears.
    setAcceptDrops(true);
    // The window itself takes the keys at start, so the key table acts before any click.
    setFocusPolicy(Qt::StrongFocus);

    // The shell: the picture, in its loading state or with its drop area, and the keys.
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("studioArea"));
    // A plain background, not a style sheet: the shell paints before the style sheet machinery
    // is first needed by the bars.
    QPalette background = area->palette();
    background.setColor(QPalette::Window, QColor(0x05, 0x05, 0x07));
    area->setPalette(background);
    area->setAutoFillBackground(true);
    // The column is the area's only layout. Bars added later go above or below the picture row,
    // and the picture row's stretch of 1 gives them only their own height.
    m_column = new QVBoxLayout(area);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // A horizontal row, so the inspector, once made, is appended to the right of the viewport.
    m_pictureRow = new QHBoxLayout;
    m_pictureRow->setContentsMargins(0, 0, 0, 0);
    m_pictureRow->setSpacing(0);
    m_viewport = new playback::VideoViewport(area);
    m_pictureRow->addWidget(m_viewport, 1);
    m_column->addLayout(m_pictureRow, 1);
    setCentralWidget(area);

    // The controller keeps plain pointers to these members. The destructor sets them back to null,
    // so the controller is never left holding pointers to a destroyed window.
    controller.setDialogs(&m_dialogs);
    controller.setAnalytics(&m_analytics);
    // Its QObject parent is the window, so it is deleted with the window, and its destructor then
    // removes the application-wide event filter.
    new KeyboardHandler(controller, *this); // owned by the window
    bindViewport(controller, *m_viewport);
    bindResumePrompt(controller, *m_viewport);
    connect(&controller, &StudioController::fullscreenToggleRequested, this, &MainWindow::toggleFullScreen);
    // The window itself holds the focus at start (not the first transport button), so no control
    // shows a focus ring and the keys reach the key table.
    setFocus(Qt::OtherFocusReason);

    // Centres the frame on the primary screen's free area. For example, a 1920×1080 area at the
    // origin puts the top-left corner at (277, 120). With no primary screen, the window stays
    // where it was placed.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    if (build == Build::Whole) {
        buildRest();
    } else {
        // Queued: the paint that announced itself finishes first. A window that is not painted
        // (started minimised, say) is finished after a second all the same.
        connect(m_viewport, &playback::VideoViewport::firstPainted, this, &MainWindow::buildRest,
                Qt::QueuedConnection);
        // The paint signal and the timer can both fire. Whichever comes second finds `m_built` set
        // and does nothing. The timer is tied to this window, so it does not fire after the window
        // is gone.
        QTimer::singleShot(kLongestShellWaitMs, this, &MainWindow::buildRest);
    }
}

void MainWindow::buildRest()
{
    // Entered from the constructor, the paint signal, the timer or any accessor. The flag is set
    // before any work, so a nested accessor call made during the build returns at once instead of
    // building twice.
    if (m_built)
        return;
    m_built = true;
    StudioController &controller = m_controller;
    QWidget *area = centralWidget();
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { background: #0b0b0f; color: #d4d4d8; border-bottom: 1px solid #1c1c22; }"
                       "QMenuBar::item:selected { background: #27272a; color: white; }"
                       "QMenu { background: #18181b; color: #e4e4e7; border: 1px solid #3f3f46; }"
                       "QMenu::item:selected { background: #2563eb; color: white; }"
                       "QMenu::item:disabled { color: #52525b; }"
                       "QMenu::separator { height: 1px; background: #3f3f46; margin: 4px 8px; }"));

    m_tools = new ToolsMenu(controller, this);
    // Inserted at index 0, so the studio bar sits above the picture row that the shell already
    // added.
    m_studioBar = new StudioMenuBar(controller, *m_tools, area);
    m_column->insertWidget(0, m_studioBar);

    m_divider = new TimelineDivider(area);
    // The divider holds no height of its own. It reads the controller's timeline height and
    // reports drags back to it, and `applyLayout` then resizes the timeline.
    m_divider->currentHeight = [this] {
        return m_controller.layout().timelineHeight;
    };
    m_divider->onResize = [this](int height) {
        m_controller.onSetTimelineHeight(height);
    };
    m_column->addWidget(m_divider);
    // The index just after the divider. With the studio bar at 0, the picture row at 1 and the
    // divider at 2, this is 3. The transport added next takes 3 and moves to 4 once the timeline
    // is inserted at 3.
    m_timelineSlot = m_column->count();

    m_transport = new playback::TransportBar(area);
    m_column->addWidget(m_transport);

    // A child of the area but in no layout. `placeOverlays` positions it over the picture. With no
    // focus policy, clicking it leaves the focus on the window, where the key table works.
    m_visibilityButton = new QPushButton(area);
    m_visibilityButton->setObjectName(QStringLiteral("visibilityButton"));
    m_visibilityButton->setToolTip(QStringLiteral("Cycle UI Visibility (Press H)"));
    m_visibilityButton->setFocusPolicy(Qt::NoFocus);
    m_visibilityButton->setCursor(Qt::PointingHandCursor);
    m_visibilityButton->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(24,24,27,0.85); color: #d4d4d8; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 4px 10px; font-size: 11px; }"
        "QPushButton:hover { background: rgba(39,39,42,0.95); color: white; }"));
    connect(m_visibilityButton, &QPushButton::clicked, &m_controller, &StudioController::onCycleUiVisibility);

    buildMenus();
    auto *subtitleWindows = new subtitles::SubtitleDialogs(controller, this);
    // The quick menu opens anchored to the transport's subtitles button.
    bindTransport(controller, *m_transport, [this, subtitleWindows] {
        subtitleWindows->toggleQuickMenu(m_transport->subtitlesButton());
    });
    bindAutosaveStatus(controller, *m_studioBar);
    // Each of these changes can alter what the layout shows, so every one of them re-runs the
    // whole layout pass.
    connect(&controller, &StudioController::layoutChanged, this, &MainWindow::applyLayout);
    connect(&controller, &StudioController::settingsChanged, this, &MainWindow::applyLayout);
    connect(&controller, &StudioController::selectionChanged, this, &MainWindow::applyLayout);
    applyLayout();
    if (isVisible()) {
        // Built after the shell showed: lay out and paint the bars now, in one piece, before the
        // notifications and dialogs below are made and anything else (the media engine's loading)
        // takes the turn.
        layout()->activate();
        m_column->activate();
        repaint();
    }

    // Over the picture's lower right corner, clear of the transport's controls.
    m_toasts = new ToastStack(m_viewport);
    bindToasts(controller, *m_toasts);
    m_dialogHost = new StudioDialogHost(controller, *this,
                                        StudioLogs{m_controller.keyValueStore(), m_analytics, m_errors});
    bindDraftOffer(controller, *this);
    bindUnsavedWork(controller, *this);
    // Makes the inspector the first time the mode and the selection call for it. After that,
    // `!m_inspector` turns every later signal into a no-op.
    auto makeInspectorWhenShown = [this] {
        if (!m_inspector
            && StudioLayout::showsInspector(m_controller.settings().mode,
                                            m_controller.selectedCue() != nullptr))
            inspector();
    };
    for (auto signal : {&StudioController::projectChanged, &StudioController::selectionChanged,
                        &StudioController::settingsChanged})
        connect(&controller, signal, this, makeInspectorWhenShown);
    // Covers the state at build time, before any of the three signals fires.
    makeInspectorWhenShown();
    // Emitted last, after the bindings and the forced paint, so receivers find every accessor
    // already filled in.
    Q_EMIT built();
}

MainWindow::~MainWindow()
{
    m_controller.setDialogs(nullptr);
    m_controller.setAnalytics(nullptr);
}

void MainWindow::buildMenus()
{
    // The keys are the key table's: menu entries name them but hold no shortcuts of their own.
    menuBar()->addMenu(m_tools);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction *undo = edit->addAction(QStringLiteral("Undo\tCtrl+Z"), &m_controller, &StudioController::onUndo);
    QAction *redo = edit->addAction(QStringLiteral("Redo\tCtrl+Y"), &m_controller, &StudioController::onRedo);
    // Refreshes the enabled state of Undo and Redo after every project change, and once now for
    // the starting state.
    auto history = [this, undo, redo] {
        undo->setEnabled(m_controller.canUndo());
        redo->setEnabled(m_controller.canRedo());
    };
    connect(&m_controller, &StudioController::projectChanged, this, history);
    history();

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    // A QActionGroup is exclusive by default, so only one mode is checked at a time. Any mode
    // other than "studio" checks Play Movie.
    auto *modes = new QActionGroup(view);
    QAction *studio = view->addAction(QStringLiteral("Creator Studio"));
    QAction *movie = view->addAction(QStringLiteral("Play Movie"));
    for (QAction *action : {studio, movie}) {
        action->setCheckable(true);
        modes->addAction(action);
    }
    connect(studio, &QAction::triggered, this, [this] { m_controller.onSetMode("studio"); });
    connect(movie, &QAction::triggered, this, [this] { m_controller.onSetMode("player"); });
    auto mode = [this, studio, movie] {
        const bool inStudio = m_controller.settings().mode == "studio";
        studio->setChecked(inStudio);
        movie->setChecked(!inStudio);
    };
    connect(&m_controller, &StudioController::settingsChanged, this, mode);
    mode();
    view->addSeparator();
    view->addAction(QStringLiteral("Cycle UI Visibility\tH"), &m_controller,
                    &StudioController::onCycleUiVisibility);
    view->addAction(QStringLiteral("Fullscreen\tF"), this, &MainWindow::toggleFullScreen);
}

// Hides and shows the bars, the divider and the timeline. The visibility button's text is changed
// and its size adjusted before `placeOverlays` moves it.
void MainWindow::applyLayout()
{
    const StudioLayout &layout = m_controller.layout();
    const std::string &mode = m_controller.settings().mode;
    menuBar()->setVisible(layout.showsMenuBar());
    m_studioBar->setVisible(layout.showsMenuBar());
    m_visibilityButton->setVisible(layout.showsVisibilityButton());
    m_visibilityButton->setText(QString::fromStdString(layout.visibilityButtonText()));
    m_visibilityButton->adjustSize();
    m_transport->setVisible(layout.showsTransport());
    const bool shown = layout.showsTimeline(mode);
    m_divider->setVisible(shown);
    // `timeline()` creates the timeline on its first showing. Until then, a hidden timeline is
    // never made, and once made it is hidden rather than destroyed.
    if (shown || m_timeline) {
        timeline()->setVisible(shown);
        m_timeline->setFixedHeight(layout.timelineHeight);
    }
    placeOverlays();
}

// Each accessor first forces the full build, so callers never get a null bar even with
// `Build::ShellFirst` still waiting.
playback::TransportBar *MainWindow::transport()
{
    buildRest();
    return m_transport;
}

StudioMenuBar *MainWindow::studioMenuBar()
{
    buildRest();
    return m_studioBar;
}

ToolsMenu *MainWindow::toolsMenu()
{
    buildRest();
    return m_tools;
}

StudioDialogHost *MainWindow::dialogHost()
{
    buildRest();
    return m_dialogHost;
}

playback::CueInspector *MainWindow::inspector()
{
    buildRest();
    if (!m_inspector) {
        // Parented to the central area and added to the picture row, to the right of the
        // viewport's stretch.
        m_inspector = new playback::CueInspector(centralWidget());
        m_pictureRow->addWidget(m_inspector);
        bindInspector(m_controller, *m_inspector);
    }
    return m_inspector;
}

timeline::Timeline *MainWindow::timeline()
{
    buildRest();
    if (!m_timeline) {
        m_timeline = new timeline::Timeline(&m_controller.keyValueStore(), centralWidget());
        // Placed at the recorded slot, between the divider and the transport.
        m_column->insertWidget(m_timelineSlot, m_timeline);
        bindTimeline(m_controller, *m_timeline);
    }
    return m_timeline;
}

void MainWindow::placeOverlays()
{
    QWidget *area = centralWidget();
    // A resize can arrive before `buildRest` has made the button. Until then, there is nothing to
    // place.
    if (!area || !m_visibilityButton)
        return;
    // Keeps the button 12 px in from the top right corner. For example, an area 1366 wide with a
    // 90-wide button gives x = 1264. Raising it keeps it above the viewport.
    m_visibilityButton->move(area->width() - m_visibilityButton->width() - 12, 12);
    m_visibilityButton->raise();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeOverlays();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_controller.shouldConfirmLeave()) {
        // The system's own question, as any program asks before closing with work open.
        const bool leave
            = confirmLeave
                  ? confirmLeave()
                  : QMessageBox::question(this, windowTitle(),
                                          QStringLiteral("Changes you made may not be saved."),
                                          QMessageBox::Close | QMessageBox::Cancel, QMessageBox::Cancel)
                        == QMessageBox::Close;
        // The event is ignored, so the window stays open and no draft is saved.
        if (!leave) {
            event->ignore();
            return;
        }
    }
    // Runs on every close that goes ahead, whether or not the user was asked.
    m_controller.saveDraftNow();
    QMainWindow::closeEvent(event);
}

void MainWindow::toggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void MainWindow::bringToFront()
{
    show();
    // Clears only the minimised bit, so a maximised or full-screen state is kept, and marks the
    // window active.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void MainWindow::showRequestedMedia(const QString &path)
{
    m_controller.openMedia(path);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Counted for every enter, with or without URLs, so the leave that follows always balances it.
    ++m_dragDepth;
    if (event->mimeData() && event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Made at the first drag: the window's first paint does not wait for it.
        if (!m_dropOverlay) {
            m_dropOverlay = new DropOverlay(this);
            // Dismissing the overlay goes through `hideDropOverlay`, which also resets the drag
            // count.
            m_dropOverlay->onDismiss = [this] {
                hideDropOverlay();
            };
        }
        // The overlay covers the window's whole rectangle, and it is resized on each enter to
        // follow the window's current size.
        m_dropOverlay->setGeometry(rect());
        m_dropOverlay->show();
        m_dropOverlay->raise();
    }
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *)
{
    if (--m_dragDepth <= 0)
        hideDropOverlay();
}

void MainWindow::hideDropOverlay()
{
    // A drop brings no leave event, so the count is reset here instead of relying on the
    // decrements.
    m_dragDepth = 0;
    if (m_dropOverlay)
        m_dropOverlay->hide();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    // Every move is accepted, including drags without URLs. Such a drop reaches `dropEvent`, where
    // the missing local files leave it unused.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    hideDropOverlay();
    // Folders are read completely, sub-folders included; files are taken as they are.
    QStringList files;
    // Only local files are taken, so web links in the drag are skipped.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        files << filesInFolder(path);
    }
    // With no file left, the drop is not accepted and the controller is not called.
    if (files.isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_controller.onDropFiles(files);
}

} // namespace veilcast::workspace
