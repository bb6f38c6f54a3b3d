#pragma once

#include "ui/playback/widgets/hoverpreviewcard.h"
#include "ui/timeline/core/timelinedrag.h"
#include "ui/timeline/widgets/lanegeometry.h"
#include "ui/timeline/widgets/lanepainter.h"
#include "ui/timeline/widgets/timelinemodel.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace veilcast::timeline {

// The ruler and the lanes under it: draws the blocks, the waveform and the marks, and turns the
// pointer into selections, drags, trims and scrubbing. What stays put is drawn once into a cached
// picture; a playhead move repaints only the strip it leaves and the one it enters.
class TimelineLanes : public QWidget
{
    Q_OBJECT

public:
    TimelineLanes(TimelineModel &model, const TimelineActions &actions, QWidget *parent = nullptr);

    // What is drawn changed (inputs, rows, zoom, scroll, size): the cached picture is redrawn.
    void modelChanged();
    // Only the playhead moved from `previousMs`.
    void playheadMoved(double previousMs);

    std::optional<double> snapLineMs() const { return m_snapLineMs; }
    bool isDragging() const { return m_drag.has_value(); }
    bool isScrubbing() const { return m_scrubbing; }
    // The hover card over the ruler, while shown.
    playback::HoverPreviewCard *hoverCard() const { return m_card; }
    // Redraws the cached picture now, as the next repaint would (for measuring).
    void renderBase();

    // Wheel and keys: a new zoom, keeping the time under `anchorX` (lanes' x) there when given.
    std::function<void(double zoom, std::optional<double> anchorX)> onZoom;
    // The wheel scrolling sideways: a new offset.
    std::function<void(double scrollLeft)> onScroll;
    // The pro mode's placeholder: a blur layer.
    std::function<void(const std::string &kind)> onAddCue;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void startDrag(const LaneHit &hit, QPointF pos);
    void dragTo(QPointF pos);
    void finishPointer(QPointF pos);
    void scrubTo(double x);
    void select(BlockRef block);
    void selectNeighbour(int step);
    void showHover(std::optional<double> x);
    void setSnapLine(std::optional<double> ms);
    QString tooltipAt(QPointF pos) const;

    TimelineModel &m_model;
    const TimelineActions &m_actions;
    LaneIcons m_icons;
    QPixmap m_base;
    bool m_baseDirty = true;
    std::optional<TimelineDrag> m_drag;
    bool m_dragMoved = false;
    bool m_scrubbing = false;
    std::optional<BlockRef> m_pressBlock; // a press on a block that only scrubs may still be a click
    QPointF m_pressPos;
    std::optional<double> m_snapLineMs;
    QPointer<playback::HoverPreviewCard> m_card;
};

} // namespace veilcast::timeline
