#pragma once

#include <QWidget>

#include <functional>

namespace veilcast::workspace {

// The bar between the picture and the timeline: dragging it up or down resizes the timeline.
class TimelineDivider : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineDivider(QWidget *parent = nullptr);

    // Reads the height at the press; gets the height the drag asks for.
    std::function<int()> currentHeight;
    std::function<void(int)> onResize;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    int m_pressY = 0;
    int m_heightAtPress = 0;
};

} // namespace veilcast::workspace
