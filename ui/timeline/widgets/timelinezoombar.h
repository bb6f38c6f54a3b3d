#pragma once

#include "ui/timeline/widgets/timelinemodel.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace veilcast::timeline {

class ZoomTrack;

// The thin bar under the lanes: zoom out, the factor, zoom in, fit, and the sideways scroll track.
class TimelineZoomBar : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineZoomBar(const TimelineModel &model, QWidget *parent = nullptr);

    void modelChanged();

    // A new zoom (the buttons neither round it nor move the offset).
    std::function<void(double zoom)> onZoomChange;
    std::function<void(double scrollLeft)> onScroll;

    QString factorText() const;
    QToolButton *zoomOutButton() const { return m_out; }
    QToolButton *zoomInButton() const { return m_in; }
    QToolButton *fitButton() const { return m_fit; }
    ZoomTrack *track() const { return m_track; }

private:
    const TimelineModel &m_model;
    QToolButton *m_out = nullptr;
    QLabel *m_factor = nullptr;
    QToolButton *m_in = nullptr;
    QToolButton *m_fit = nullptr;
    ZoomTrack *m_track = nullptr;
};

// The scroll track with its thumb: a click beside the thumb centres it there, a press on it drags.
class ZoomTrack : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomTrack(const TimelineModel &model, QWidget *parent = nullptr);

    std::function<void(double scrollLeft)> onScroll;
    QRectF thumbRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const TimelineModel &m_model;
    std::optional<double> m_pressX; // a thumb drag: where it began
    double m_offsetAtPress = 0;
};

} // namespace veilcast::timeline
