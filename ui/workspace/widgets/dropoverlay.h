#pragma once

#include <QWidget>

#include <functional>

namespace veilcast::workspace {

// Shown over the whole window while files are dragged onto it: what can be dropped.
class DropOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit DropOverlay(QWidget *parent);

    // A click hides it (a drag the platform lost track of leaves nothing behind).
    std::function<void()> onDismiss;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace veilcast::workspace
