#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace veilcast::playback {

// The hovered spot of a seek bar: its time, and where it is across the bar.
struct SeekHover
{
    double timeMs = 0;
    double x = 0;     // pixels from the bar's left, within 0..width
    double width = 0; // the bar's width
};

// The thin seek bar across the transport while the timeline is hidden: shows the played part,
// seeks on a click and while dragging, and reports the hovered time for the preview card.
class MiniSeekBar : public QWidget
{
    Q_OBJECT

public:
    explicit MiniSeekBar(QWidget *parent = nullptr);

    // Repaints only when the played part moves by a pixel or more.
    void setPosition(double currentTimeMs, double durationMs);
    double durationMs() const { return m_durationMs; }

    std::function<void(double)> onSeekMs;
    // The hovered spot while the pointer is over the bar; nothing when it leaves.
    std::function<void(std::optional<SeekHover>)> onHover;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double fractionAt(double x) const;
    int playedWidth() const;

    double m_currentTimeMs = 0;
    double m_durationMs = 0;
    bool m_hovered = false;
};

} // namespace veilcast::playback
