/*
 * Builds the timeline widget from a header column, the lanes, a vertical scrollbar, a zoom bar and
 * a floating In/Out range bar. Every part is handed the same TimelineModel and action set. The
 * children report zoom, scroll, mode and add-cue requests through callbacks. Timeline applies them
 * to the model and calls viewMoved, which clamps the scroll, syncs the scrollbar and refreshes
 * each child. New inputs rebuild the rows. Playhead moves and waveform updates reach only the
 * lanes. The row mode is read from, and written to, the key-value store when one is given.
 */
#include "ui/timeline/widgets/timeline.h"

#include "ui/playback/widgets/editicons.h"
#include "ui/timeline/core/timelinerange.h"
#include "ui/timeline/core/timelinerows.h"
#include "ui/timeline/core/timelinescale.h"
#include "ui/timeline/widgets/timelineheaders.h"
#include "ui/timeline/widgets/timelinelanes.h"
#include "ui/timeline/widgets/timelinezoombar.h"
#include "ui/workspace/core/keyvaluestore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

Timeline::Timeline(workspace::KeyValueStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("timeline"));
    setAccessibleName(QStringLiteral("Timeline"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#timeline { background: #0b0b0f; }"));
    // Without a store the mode is read from nullopt. Pro mode is on only when the stored value
    // maps to "pro".
    m_model.proMode = rowModeFromStore(m_store ? m_store->read(kRowModeKey) : std::nullopt) == "pro";

    m_headers = new TimelineHeaders(m_model, m_actions, this);
    m_lanes = new TimelineLanes(m_model, m_actions, this);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    m_vertical->setObjectName(QStringLiteral("timelineVerticalBar"));
    m_zoomBar = new TimelineZoomBar(m_model, this);

    m_headers->onSetProMode = [this](bool pro) {
        setProMode(pro);
    };
    m_headers->onAddCue = [this](const std::string &kind) {
        addCue(kind);
    };
    m_headers->onScrollTop = [this](int top) {
        setScrollTop(top);
    };
    m_lanes->onZoom = [this](double zoom, std::optional<double> anchorX) {
        setZoom(zoom, anchorX);
    };
    m_lanes->onScroll = [this](double left) {
        setScrollLeft(left);
    };
    m_lanes->onAddCue = [this](const std::string &kind) {
        addCue(kind);
    };
    m_zoomBar->onZoomChange = [this](double zoom) {
        setZoom(zoom);
    };
    m_zoomBar->onScroll = [this](double left) {
        setScrollLeft(left);
    };
    // Skips values the model already has.
    connect(m_vertical, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_model.scrollTop)
            setScrollTop(value);
    });
    // The range bar must exist before setInputs can reach refreshRangeBar. viewMoved needs all the
    // children built.
    buildRangeBar();
    m_model.rebuild();
    viewMoved();
}

void Timeline::buildRangeBar()
{
    m_rangeBar = new QWidget(this);
    m_rangeBar->setObjectName(QStringLiteral("rangeBar"));
    m_rangeBar->setAttribute(Qt::WA_StyledBackground);
    m_rangeBar->setStyleSheet(QStringLiteral(
        "#rangeBar { background: rgba(24,24,27,0.95); border: 1px solid #3b82f6; border-radius: 6px; }"
        "QLabel { color: #93c5fd; font-size: 10px; font-weight: bold; }"
        "QPushButton { color: white; background: #27272a; border: 1px solid #3f3f46; border-radius: 4px;"
        " padding: 1px 6px; font-size: 10px; }"
        "QPushButton:hover { background: #3f3f46; }"
        "QToolButton { border: none; }"));
    auto *row = new QHBoxLayout(m_rangeBar);
    row->setContentsMargins(8, 3, 4, 3);
    row->setSpacing(4);
    m_rangeLabel = new QLabel(m_rangeBar);
    row->addWidget(m_rangeLabel);
    // The "+ Mute" button adds a cue of kind "bleep".
    for (const auto &[text, kind] :
         {std::pair{"+ Blur", "blur"}, std::pair{"+ Mute", "bleep"}, std::pair{"+ Skip", "skip"}}) {
        auto *button = new QPushButton(QString::fromUtf8(text), m_rangeBar);
        button->setCursor(Qt::PointingHandCursor);
        // A std::string copy, so each lambda owns its kind.
        const std::string chosen = kind;
        connect(button, &QPushButton::clicked, this, [this, chosen] { addRangeCue(chosen); });
        row->addWidget(button);
    }
    auto *clear = new QToolButton(m_rangeBar);
    clear->setObjectName(QStringLiteral("clearRange"));
    clear->setIcon(playback::icons::close(QColor(161, 161, 170)));
    clear->setToolTip(QStringLiteral("Clear In/Out range (Alt+X)"));
    clear->setAccessibleName(clear->toolTip());
    clear->setCursor(Qt::PointingHandCursor);
    connect(clear, &QToolButton::clicked, this, [this] {
        if (m_actions.onSetInPointMs)
            m_actions.onSetInPointMs(std::nullopt);
        if (m_actions.onSetOutPointMs)
            m_actions.onSetOutPointMs(std::nullopt);
    });
    row->addWidget(clear);
    // Hidden until refreshRangeBar finds a valid range in studio mode.
    m_rangeBar->hide();
}

void Timeline::setInputs(TimelineInputs inputs)
{
    m_model.inputs = std::move(inputs);
    // The rows are rebuilt first, so viewMoved clamps the scroll against the new row heights.
    m_model.rebuild();
    viewMoved();
    refreshRangeBar();
}

void Timeline::setCurrentTimeMs(double timeMs)
{
    const double previous = m_model.inputs.currentTimeMs;
    // An unchanged time costs nothing. Otherwise the lanes get the previous time along with the
    // new one in the model.
    if (previous == timeMs)
        return;
    m_model.inputs.currentTimeMs = timeMs;
    m_lanes->playheadMoved(previous);
}

void Timeline::setWaveform(TimelineWaveform waveform)
{
    m_model.waveform = std::move(waveform);
    m_lanes->modelChanged();
}

void Timeline::waveformProgressed()
{
    m_lanes->modelChanged();
}

void Timeline::setProMode(bool pro)
{
    // The choice is stored even when the mode is unchanged. In that case only the headers refresh.
    if (m_store)
        m_store->write(kRowModeKey, pro ? "pro" : "simple");
    if (pro == m_model.proMode) {
        m_headers->modelChanged();
        return;
    }
    m_model.proMode = pro;
    m_model.rebuild();
    viewMoved();
}

void Timeline::setZoom(double zoom, std::optional<double> anchorX)
{
    // Zoom never goes below 1.
    zoom = std::max(1.0, zoom);
    const double oldWidth = m_model.contentWidth();
    m_model.zoom = zoom;
    // With an anchor, scrollLeft is recomputed from the old and new content widths. Without one it
    // is kept as is and left to clampScroll.
    if (anchorX)
        m_model.scrollLeft = scrollAfterZoom(m_model.scrollLeft, *anchorX, oldWidth, m_model.contentWidth());
    viewMoved();
}

void Timeline::setScrollLeft(double scrollLeft)
{
    m_model.scrollLeft = scrollLeft;
    viewMoved();
}

void Timeline::setScrollTop(int scrollTop)
{
    m_model.scrollTop = scrollTop;
    viewMoved();
}

void Timeline::viewMoved()
{
    // The lanes' height less the ruler, never negative.
    const int visibleRows = std::max(0, m_lanes->height() - kRulerHeight);
    m_model.clampScroll(visibleRows);
    // The scrollable height. With rows of 500 px and 320 px visible, the bar runs 0..180 with a
    // page step of 320. When every row fits, it is 0 and the bar hides.
    const int room = std::max(0, rowsHeight(m_model.rows) - visibleRows);
    {
        // The blocker keeps these calls from firing valueChanged back into setScrollTop.
        const QSignalBlocker quiet(m_vertical);
        m_vertical->setRange(0, room);
        m_vertical->setPageStep(std::max(1, visibleRows));
        m_vertical->setSingleStep(20);
        m_vertical->setValue(m_model.scrollTop);
    }
    m_vertical->setVisible(room > 0);
    m_lanes->modelChanged();
    m_headers->modelChanged();
    m_zoomBar->modelChanged();
}

void Timeline::addCue(const std::string &kind)
{
    const auto &points = m_model.inputs.points;
    // addedCueSpan picks the span from the points, the current time and the duration. It also says
    // whether the points must be cleared.
    const AddedCueSpan span = addedCueSpan(kind, points.inMs, points.outMs, m_model.inputs.currentTimeMs,
                                           m_model.effectiveDurationMs());
    if (m_actions.onAddRangedCue)
        m_actions.onAddRangedCue(kind, span.startMs, span.endMs, 0);
    if (span.clearsPoints) {
        if (m_actions.onSetInPointMs)
            m_actions.onSetInPointMs(std::nullopt);
        if (m_actions.onSetOutPointMs)
            m_actions.onSetOutPointMs(std::nullopt);
    }
}

void Timeline::addRangeCue(const std::string &kind)
{
    // With no valid In/Out range the range buttons do nothing.
    if (isValidRange(m_model.inputs.points.inMs, m_model.inputs.points.outMs))
        addCue(kind);
}

QString Timeline::rangeText() const
{
    const auto &points = m_model.inputs.points;
    if (!isValidRange(points.inMs, points.outMs))
        return {};
    return QString::fromStdString(rangeBarText(*points.inMs, *points.outMs));
}

void Timeline::refreshRangeBar()
{
    // Shown only in studio mode with a valid range.
    const bool shown = m_model.inputs.isStudioMode && !rangeText().isEmpty();
    if (shown) {
        m_rangeLabel->setText(rangeText());
        m_rangeBar->adjustSize();
        m_rangeBar->raise();
        // Laid out after adjustSize, so the bar is placed at its new size against the right edge.
        layoutParts();
    }
    m_rangeBar->setVisible(shown);
}

void Timeline::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layout runs first, so viewMoved clamps against the new lane height and viewport width.
    layoutParts();
    viewMoved();
}

void Timeline::layoutParts()
{
    const int zoomHeight = m_zoomBar->height();
    // The zoom bar keeps its own height along the bottom; everything else sits above it.
    const int top = height() - zoomHeight;
    const int scrollWidth = m_vertical->sizeHint().width();
    m_headers->setGeometry(0, 0, kHeaderColumnWidth, top);
    // At least 1 px, whatever the widget's width.
    const int lanesWidth = std::max(1, width() - kHeaderColumnWidth - scrollWidth);
    m_lanes->setGeometry(kHeaderColumnWidth, 0, lanesWidth, top);
    m_vertical->setGeometry(kHeaderColumnWidth + lanesWidth, kRulerHeight, scrollWidth,
                            std::max(0, top - kRulerHeight));
    m_zoomBar->setGeometry(0, top, width(), zoomHeight);
    // The content follows the visible width; the time at the left edge stays put.
    const double fraction = m_model.contentWidth() > 0 ? m_model.scrollLeft / m_model.contentWidth() : 0;
    m_model.viewportWidth = lanesWidth;
    m_model.scrollLeft = fraction * m_model.contentWidth();
    const QSize bar = m_rangeBar->sizeHint();
    // Pinned at the top right, 8 px clear of the scrollbar and 4 px below the ruler.
    m_rangeBar->setGeometry(width() - scrollWidth - bar.width() - 8, kRulerHeight + 4, bar.width(),
                            bar.height());
}

} // namespace veilcast::timeline
