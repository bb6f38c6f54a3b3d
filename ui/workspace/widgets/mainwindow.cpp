#include "ui/workspace/widgets/mainwindow.h"

#include "ui/model/identity.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace veilcast::workspace {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString::fromUtf8(identity::kWindowTitle));
    setMinimumSize(960, 600);
    resize(1366, 840);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("studioArea"));
    auto *layout = new QVBoxLayout(area);
    m_status = new QLabel(QString::fromUtf8(identity::kFullName), area);
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    setCentralWidget(area);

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
    m_status->setText(path);
}

} // namespace veilcast::workspace
