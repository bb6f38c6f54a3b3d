#include "ui/workspace/widgets/mainwindow.h"

#include "ui/model/identity.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/keyboardhandler.h"
#include "ui/workspace/widgets/plaintransport.h"
#include "ui/workspace/widgets/studiobindings.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace veilcast::workspace {

MainWindow::MainWindow(StudioController &controller, QWidget *parent)
    : QMainWindow(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString::fromUtf8(identity::kWindowTitle));
    setMinimumSize(960, 600);
    resize(1366, 840);
    setAcceptDrops(true);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("studioArea"));
    area->setStyleSheet(QStringLiteral("#studioArea { background: #050507; }"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_viewport = new playback::VideoViewport(area);
    m_transport = new PlainTransport(area);
    layout->addWidget(m_viewport, 1);
    layout->addWidget(m_transport);
    setCentralWidget(area);

    new KeyboardHandler(controller, *this); // owned by the window
    bindViewport(controller, *m_viewport);
    bindTransport(controller, *m_transport);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::bringToFront()
{
    show();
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
    if (event->mimeData() && event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            m_controller.openMedia(url.toLocalFile());
            return;
        }
    }
}

} // namespace veilcast::workspace
