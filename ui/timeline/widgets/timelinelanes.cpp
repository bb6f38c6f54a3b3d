/*
 * Paints and drives the lanes area of the timeline from a shared TimelineModel. Painting goes
 * through a cached pixmap that is rebuilt only when modelChanged or a resize marks it dirty; the
 * playhead and snap line are drawn over it on each paint. Pointer input becomes one of three
 * gestures: drag, scrub, or click-to-select. Drags run between onBeginGesture and onEndGesture and
 * send new times through the actions. Wheel and keys produce scroll, zoom and neighbour selection.
 * A lazily created hover card previews frames over the ruler, and tooltips describe whatever the
 * pointer is over.
 */
#include "ui/timeline/widgets/timelinelanes.h"

#include "ui/playback/widgets/hoverpreviewcard.h"
#include "ui/timeline/core/timelinerows.h"
#include "ui/timeline/core/timelinescale.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace veilcast::timeline {

TimelineLanes::TimelineLanes(TimelineModel &model, const TimelineActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("timelineLanes"));
    setAccessibleName(QStringLiteral("Timeline lanes"));
    // Mouse tracking delivers moves without a button held, which the hover cursors and preview
    // card depend on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // WA_OpaquePaintEvent lets Qt skip clearing the background, because paintEvent always copies
    // the cached base over the whole dirty area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumWidth(200);
}

void TimelineLanes::modelChanged()
{
    m_baseDirty = true;
    update();
}

// Repaints only the old and new playhead strips. The old rect is found by briefly restoring the
// previous time in the model, then putting the current time back. Nothing repaints when both rects
// are equal.
void TimelineLanes::playheadMoved(double previousMs)
{
    const double now = m_model.inputs.currentTimeMs;
    m_model.inputs.currentTimeMs = previousMs;
    const QRect before = playheadRect(m_model, height());
    m_model.inputs.currentTimeMs = now;
    const QRect after = playheadRect(m_model, height());
    if (before != after) {
        update(before);
        update(after);
    }
}

// The cache is sized in device pixels and never below 1 by 1. For example, 300 by 80 logical at
// ratio 1.5 gives 450 by 120. It is reallocated only when that size changes.
void TimelineLanes::renderBase()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, qRound(width() * ratio)), std::max(1, qRound(height() * ratio)));
    if (m_base.size() != pixels)
        m_base = QPixmap(pixels);
    m_base.setDevicePixelRatio(ratio);
    QPainter painter(&m_base);
    paintLanes(painter, m_model, m_icons, width(), height());
    m_baseDirty = false;
}

void TimelineLanes::paintEvent(QPaintEvent *event)
{
    // The base is also rebuilt when the widget size no longer matches the cache, for a resize that
    // arrives before resizeEvent sets the dirty flag.
    if (m_baseDirty || m_base.deviceIndependentSize().toSize() != size())
        renderBase();
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal ratio = m_base.devicePixelRatio();
    // Copies just the exposed area from the cache, scaling the source rect to device pixels. For
    // example, area x=10 w=20 at ratio 2 reads source x=20 w=40.
    painter.drawPixmap(
        area, m_base,
        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    if (playheadRect(m_model, height()).intersects(area))
        paintPlayhead(painter, m_model, height());
    if (m_snapLineMs)
        paintSnapLine(painter, m_model, *m_snapLineMs, height());
}

void TimelineLanes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_baseDirty = true;
}

// ---- pointer ------------------------------------------------------------------------------------

void TimelineLanes::mousePressEvent(QMouseEvent *event)
{
    // Any button other than left is ignored, so it starts no drag or scrub.
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // Any hover card is hidden at the start of the press.
    showHover(std::nullopt);
    const QPointF pos = event->position();
    m_pressPos = pos;
    m_pressBlock.reset();
    const LaneHit hit = hitTest(m_model, pos, height());
    switch (hit.part) {
    case HitPart::Keyframe:
        if (m_actions.onSeekMs)
            m_actions.onSeekMs(hit.keyframeMs);
        return;
    case HitPart::Delete:
        if (m_actions.onDeleteCue)
            m_actions.onDeleteCue(m_model.inputs.cues[hit.block.index].id());
        return;
    case HitPart::Placeholder:
        if (onAddCue)
            onAddCue("blur");
        return;
    case HitPart::Body:
    case HitPart::StartHandle:
    case HitPart::EndHandle:
        // Only editable rows start a drag. A block on a non-editable row is remembered in
        // m_pressBlock and falls through to scrubbing, and mouse release selects it if the press
        // stayed a click.
        if (isEditable(m_model, m_model.rows[static_cast<std::size_t>(hit.row)])) {
            startDrag(hit, pos);
            return;
        }
        m_pressBlock = hit.block;
        break;
    default:
        break;
    }
    m_scrubbing = true;
    scrubTo(pos.x());
}

// Builds a TimelineDrag from the hit block: its id, whether it is a subtitle, which handle was
// grabbed, and its starting times. It then opens a gesture with onBeginGesture, which
// finishPointer closes with onEndGesture.
void TimelineLanes::startDrag(const LaneHit &hit, QPointF pos)
{
    const LaneItem &item = itemOf(m_model, hit.block);
    TimelineDrag drag;
    drag.id = hit.block.subtitle ? m_model.inputs.subtitles[hit.block.index].id
                                 : m_model.inputs.cues[hit.block.index].id();
    drag.subtitle = hit.block.subtitle;
    drag.handle = hit.part == HitPart::StartHandle ? DragHandle::Start
                  : hit.part == HitPart::EndHandle ? DragHandle::End
                                                   : DragHandle::Move;
    // In content coordinates, so a scroll during the drag does not move the item.
    drag.initialMouseX = pos.x() + m_model.scrollLeft;
    drag.initialStartMs = item.startMs;
    drag.initialEndMs = item.endMs;
    m_drag = std::move(drag);
    m_dragMoved = false;
    if (m_actions.onBeginGesture)
        m_actions.onBeginGesture();
}

// An active drag takes every move, then a scrub does. Only with neither does the pointer get hover
// cursors and the preview card.
void TimelineLanes::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (m_drag) {
        dragTo(pos);
        return;
    }
    if (m_scrubbing) {
        scrubTo(pos.x());
        return;
    }
    const LaneHit hit = hitTest(m_model, pos, height());
    // The preview card appears only over the ruler and is hidden everywhere else.
    showHover(hit.part == HitPart::Ruler ? std::optional<double>(pos.x()) : std::nullopt);
    const bool editable
        = hit.row >= 0 && isEditable(m_model, m_model.rows[static_cast<std::size_t>(hit.row)]);
    switch (hit.part) {
    case HitPart::StartHandle:
    case HitPart::EndHandle:
        setCursor(Qt::SizeHorCursor);
        break;
    case HitPart::Body:
        setCursor(editable ? Qt::OpenHandCursor : Qt::PointingHandCursor);
        break;
    case HitPart::Delete:
    case HitPart::Keyframe:
    case HitPart::Placeholder:
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        unsetCursor();
    }
}

void TimelineLanes::dragTo(QPointF pos)
{
    // Until the pointer leaves the click distance the press is still a click and nothing moves.
    if (!m_dragMoved && isClick(m_pressPos.x(), m_pressPos.y(), pos.x(), pos.y()))
        return;
    m_dragMoved = true;
    // Snap points are gathered fresh on each move from the playhead, cues, subtitles, in/out
    // points and shot cuts, then the drag is resolved in content x.
    const double width = m_model.contentWidth();
    const double d = m_model.effectiveDurationMs();
    const TimelineInputs &in = m_model.inputs;
    const std::vector<SnapPoint> points
        = dragSnapPoints(*m_drag, width, d, in.currentTimeMs, in.cues, in.subtitles, in.points.inMs,
                         in.points.outMs, in.shotCutsMs);
    const DragOutcome outcome = timeline::dragTo(*m_drag, pos.x() + m_model.scrollLeft, width, d, points);
    // The snap line follows the outcome, and setSnapLine repaints only when it changes.
    setSnapLine(outcome.snapLineMs);
    const TimelineDrag drag = *m_drag; // the update below may rebuild the model
    if (drag.subtitle) {
        if (m_actions.onUpdateSubtitleTimes)
            m_actions.onUpdateSubtitleTimes(drag.id, outcome.startMs, outcome.endMs);
    } else if (m_actions.onUpdateCueTimes) {
        m_actions.onUpdateCueTimes(drag.id, outcome.startMs, outcome.endMs);
    }
}

void TimelineLanes::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    finishPointer(event->position());
}

// Ends whatever the press began. A drag that never left the click distance still counts as a
// click, but it is looked up again by id, because the model may have been rebuilt since; if the id
// is gone, nothing is selected. onEndGesture is called for every drag, moved or not, to pair with
// onBeginGesture.
void TimelineLanes::finishPointer(QPointF pos)
{
    const bool click = isClick(m_pressPos.x(), m_pressPos.y(), pos.x(), pos.y());
    std::optional<BlockRef> clicked;
    if (m_drag) {
        const TimelineDrag drag = *m_drag;
        const bool moved = m_dragMoved;
        m_drag.reset();
        m_dragMoved = false;
        if (m_actions.onEndGesture)
            m_actions.onEndGesture();
        if (!moved) {
            const auto index = drag.subtitle ? m_model.subtitleIndex(drag.id) : m_model.cueIndex(drag.id);
            if (index)
                clicked = BlockRef{drag.subtitle, *index};
        }
    } else if (m_scrubbing && m_pressBlock && click) {
        clicked = m_pressBlock;
    }
    m_scrubbing = false;
    m_pressBlock.reset();
    setSnapLine(std::nullopt);
    if (clicked)
        select(*clicked);
}

// Seeks to the time under lanes x, so scrubbing follows the pointer at every move.
void TimelineLanes::scrubTo(double x)
{
    if (m_actions.onSeekMs)
        m_actions.onSeekMs(m_model.timeAt(x));
}

// Selecting one kind clears the other: a subtitle clears the cue selection and vice versa. Then
// the playhead jumps to the item's start. The subtitle line, cue id and start are copied before
// any callback runs, as the callbacks may rebuild the inputs.
void TimelineLanes::select(BlockRef block)
{
    const TimelineInputs &in = m_model.inputs;
    if (block.subtitle) {
        const subtitles::SubtitleCue line = in.subtitles[block.index];
        if (m_actions.onSelectSubtitle)
            m_actions.onSelectSubtitle(line.id);
        if (m_actions.onSelectCue)
            m_actions.onSelectCue(std::nullopt);
        if (m_actions.onSeekMs)
            m_actions.onSeekMs(line.startMs);
        return;
    }
    const std::string id = in.cues[block.index].id();
    const double start = in.cues[block.index].startMs();
    if (m_actions.onSelectCue)
        m_actions.onSelectCue(id);
    if (m_actions.onSelectSubtitle)
        m_actions.onSelectSubtitle(std::nullopt);
    if (m_actions.onSeekMs)
        m_actions.onSeekMs(start);
}

void TimelineLanes::setSnapLine(std::optional<double> ms)
{
    if (ms == m_snapLineMs)
        return;
    m_snapLineMs = ms;
    update();
}

// One 120-unit notch gives 100 px. Shift scrolls sideways using whichever axis moved. A mostly
// horizontal wheel also scrolls. Anything else zooms around the pointer's x, and nothing is sent
// if the zoom is unchanged.
void TimelineLanes::wheelEvent(QWheelEvent *event)
{
    event->accept();
    QPoint delta = event->angleDelta();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The platform turns Alt with the wheel into a sideways wheel; the zoom bar promises Alt + wheel
    // zooms, so it counts as the vertical wheel here.
    if (modifiers & Qt::AltModifier)
        delta = QPoint(0, delta.y() != 0 ? delta.y() : delta.x());
    // Qt's angles point the other way from the pointer's amounts: up is positive.
    const double vertical = -delta.y() / 120.0 * 100, horizontal = -delta.x() / 120.0 * 100;
    if (modifiers & Qt::ShiftModifier) {
        if (onScroll)
            onScroll(m_model.scrollLeft + (vertical != 0 ? vertical : horizontal));
        return;
    }
    if (std::abs(horizontal) > std::abs(vertical)) {
        if (onScroll)
            onScroll(m_model.scrollLeft + horizontal);
        return;
    }
    if (vertical == 0)
        return;
    const double zoom = wheelZoom(m_model.zoom, vertical, maxZoom(m_model.effectiveDurationMs()));
    if (zoom != m_model.zoom && onZoom)
        onZoom(zoom, event->position().x());
}

// ---- keys ---------------------------------------------------------------------------------------

void TimelineLanes::keyPressEvent(QKeyEvent *event)
{
    // The top zoom depends on the duration, so + stops at it. 0 resets the zoom to 1. Keys not
    // handled here go to QWidget so they can propagate.
    const double top = maxZoom(m_model.effectiveDurationMs());
    switch (event->key()) {
    case Qt::Key_Up:
        selectNeighbour(-1);
        break;
    case Qt::Key_Down:
        selectNeighbour(1);
        break;
    case Qt::Key_Plus:
    // Plus and Equal both zoom in, so + works with or without Shift on layouts where the two share
    // a key.
    case Qt::Key_Equal:
        if (onZoom)
            onZoom(zoomIn(m_model.zoom, top), std::nullopt);
        break;
    case Qt::Key_Minus:
        if (onZoom)
            onZoom(zoomOut(m_model.zoom), std::nullopt);
        break;
    case Qt::Key_0:
        if (onZoom)
            onZoom(1, std::nullopt);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Walks cues in start order, using model.cueItems alongside inputs.cues. stable_sort keeps equal
// starts in index order. With no selection, Down picks the first cue and Up the last. Otherwise
// the step is clamped at both ends: at position 4 of 5, Down stays at 4.
void TimelineLanes::selectNeighbour(int step)
{
    const std::vector<model::Cue> &cues = m_model.inputs.cues;
    if (cues.empty())
        return;
    // In time order, so the keys walk the film as the eye does.
    std::vector<std::size_t> order(cues.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return m_model.cueItems[a].startMs < m_model.cueItems[b].startMs;
    });
    std::size_t next = step > 0 ? 0 : order.size() - 1;
    if (m_model.selectedCue) {
        const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), *m_model.selectedCue)
                                                 - order.begin());
        if (step > 0)
            next = std::min(order.size() - 1, at + 1);
        else
            next = at == 0 ? 0 : at - 1;
    }
    const std::size_t index = order[next];
    // The accessible description is updated so screen readers announce the newly selected cue.
    setAccessibleDescription(QString::fromStdString(cueAccessibleName(cues[index])));
    select({false, index});
}

// ---- hover --------------------------------------------------------------------------------------

void TimelineLanes::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    showHover(std::nullopt);
}

// A null x hides the card. The card is parented to the top-level window, so it can extend beyond
// the lanes, and it is created only on the first hover. The hover x is clamped to [0, width] so
// the card stays over the lanes.
void TimelineLanes::showHover(std::optional<double> x)
{
    if (!x || !window()) {
        if (m_card)
            m_card->hide();
        return;
    }
    if (!m_card)
        m_card = new playback::HoverPreviewCard(window());
    const TimelineInputs &in = m_model.inputs;
    // The frame request is set again on every hover, so the card uses whatever onRequestFrame the
    // actions hold now.
    m_card->setFrameRequest(m_actions.onRequestFrame);
    playback::HoverPreviewInputs inputs;
    inputs.hoverMs = m_model.timeAt(*x);
    inputs.hoverX = std::clamp(*x, 0.0, double(width()));
    inputs.containerWidth = width();
    inputs.videoSource = in.videoSource;
    inputs.videoWidth = in.videoWidth;
    inputs.videoHeight = in.videoHeight;
    inputs.cues = in.cues;
    m_card->setInputs(std::move(inputs));
    m_card->placeAbove(*this);
    m_card->show();
    m_card->raise();
}

// Tooltip events are always consumed. Text comes from tooltipAt, and an empty result hides any
// tooltip already showing instead of leaving it up.
bool TimelineLanes::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = tooltipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

QString TimelineLanes::tooltipAt(QPointF pos) const
{
    const LaneHit hit = hitTest(m_model, pos, height());
    const TimelineInputs &in = m_model.inputs;
    // Built lazily and evaluated only for Body hits. Cue tooltips also reflect whether the block's
    // row is locked.
    auto blockTip = [&]() -> std::string {
        if (hit.block.subtitle) {
            const subtitles::SubtitleCue &line = in.subtitles[hit.block.index];
            return subtitleBlockTooltip(line.text, line.startMs, line.endMs);
        }
        const TimelineRow &row = m_model.rows[static_cast<std::size_t>(hit.row)];
        return cueBlockTooltip(in.cues[hit.block.index], m_model.isLocked(row.key));
    };
    switch (hit.part) {
    case HitPart::StartHandle:
        return QStringLiteral("Drag to trim start time");
    case HitPart::EndHandle:
        return QStringLiteral("Drag to trim end time");
    case HitPart::Delete:
        return QStringLiteral("Delete Cue (Del / Backspace)");
    case HitPart::Keyframe:
        return QString::fromStdString(keyframeTooltip(hit.keyframeMs));
    case HitPart::Placeholder:
        return QStringLiteral("Click to add a shape layer");
    case HitPart::Body:
        return QString::fromStdString(blockTip());
    default:
        return {};
    }
}

} // namespace veilcast::timeline
