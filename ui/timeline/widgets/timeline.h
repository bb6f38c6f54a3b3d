#pragma once

#include "ui/timeline/widgets/timelinemodel.h"
#include "ui/timeline/widgets/timelineview.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QScrollBar;

namespace veilcast::workspace {
class KeyValueStore;
}

namespace veilcast::timeline {

class TimelineHeaders;
class TimelineLanes;
class TimelineZoomBar;

// The editing strip under the picture: the header column, the ruler and lanes, the vertical scroll
// bar, the zoom bar and, while a range is marked in the studio, the range bar. Holds only view
// state (row mode, zoom, scroll, drags); everything it shows comes in through setInputs and every
// change goes out through the actions.
class Timeline : public QWidget
{
    Q_OBJECT

public:
    // `store` (may be null) remembers the row mode between runs.
    explicit Timeline(workspace::KeyValueStore *store, QWidget *parent = nullptr);

    void setActions(TimelineActions actions) { m_actions = std::move(actions); }
    void setInputs(TimelineInputs inputs);
    // During playback only the playhead moves; this repaints just its strip.
    void setCurrentTimeMs(double timeMs);
    void setWaveform(TimelineWaveform waveform);
    // More of the waveform was decoded.
    void waveformProgressed();

    bool isProMode() const { return m_model.proMode; }
    void setProMode(bool pro);
    // The zoom, keeping the time under `anchorX` (lanes' x) where it is when given.
    void setZoom(double zoom, std::optional<double> anchorX = std::nullopt);
    void setScrollLeft(double scrollLeft);
    void setScrollTop(int scrollTop);
    // A cue of `kind` from a header menu or the placeholder: the marked range, else at the playhead.
    void addCue(const std::string &kind);

    const TimelineModel &model() const { return m_model; }
    TimelineLanes *lanes() const { return m_lanes; }
    TimelineHeaders *headers() const { return m_headers; }
    TimelineZoomBar *zoomBar() const { return m_zoomBar; }
    QWidget *rangeBar() const { return m_rangeBar; }
    QString rangeText() const;
    QScrollBar *verticalBar() const { return m_vertical; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildRangeBar();
    void layoutParts();
    // After the zoom or the scroll moved: every part that shows them.
    void viewMoved();
    void refreshRangeBar();
    void addRangeCue(const std::string &kind);

    workspace::KeyValueStore *m_store; // not owned
    TimelineModel m_model;
    TimelineActions m_actions;
    TimelineHeaders *m_headers = nullptr;
    TimelineLanes *m_lanes = nullptr;
    QScrollBar *m_vertical = nullptr;
    TimelineZoomBar *m_zoomBar = nullptr;
    QWidget *m_rangeBar = nullptr;
    QLabel *m_rangeLabel = nullptr;
};

} // namespace veilcast::timeline
