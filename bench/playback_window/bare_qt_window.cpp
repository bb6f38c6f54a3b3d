// A window of the studio's size that paints a dark background and one line of text, then reports
// the wall-clock time of that first paint on stderr in the studio's own trace form and quits.
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x05, 0x05, 0x07));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Veilcast"));
        if (m_painted)
            return;
        m_painted = true;
        std::fprintf(stderr, "[Veilcast] first-paint %lld\n", QDateTime::currentMSecsSinceEpoch());
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1366, 840);
    window.show();
    return QApplication::exec();
}
