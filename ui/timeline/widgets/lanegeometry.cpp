/*
 * Turns the timeline model into lane-space geometry and finds what lies under the pointer. Rows
 * sit below the ruler, shifted up by the vertical scroll. A block's x is its time as a fraction of
 * the effective duration, times the content width, less the horizontal scroll. hitTest walks a
 * row's blocks from the top of the drawing down, testing the delete button, trim handles,
 * keyframes and body in that order. The painter calls the same blockRect, deleteButtonRect and
 * keyframeCentre, so what is drawn and what is hit agree.
 */
#include "ui/timeline/widgets/lanegeometry.h"

#include <algorithm>
#include <cmath>

namespace veilcast::timeline {

double rowY(const TimelineModel &model, const TimelineRow &row)
{
    // row.top counts from the first row, so a row at top 60 with scrollTop 20 lands 40 px under
    // the ruler.
    return kRulerHeight + row.top - model.scrollTop;
}

const LaneItem &itemOf(const TimelineModel &model, BlockRef block)
{
    // block.index must be valid for the list the subtitle flag picks: subtitle items or cue items.
    return block.subtitle ? model.subtitleItems[block.index] : model.cueItems[block.index];
}

bool isSelected(const TimelineModel &model, BlockRef block)
{
    // Each list has its own selected index, so a subtitle and a cue sharing an index are told
    // apart by the flag.
    return (block.subtitle ? model.selectedSubtitle : model.selectedCue) == block.index;
}

std::vector<BlockRef> rowItems(const TimelineModel &model, const TimelineRow &row)
{
    // The row's position comes from pointer distance, so `row` must be an element of model.rows,
    // not a copy.
    const auto r = static_cast<std::size_t>(&row - model.rows.data());
    // A copy, so rotating never reorders the model's own list.
    std::vector<BlockRef> items = model.rowBlocks[r];
    auto selected
        = std::find_if(items.begin(), items.end(), [&](BlockRef b) { return isSelected(model, b); });
    // Moves the selected block to the end and keeps the others in order: [a, S, b, c] becomes [a,
    // b, c, S].
    if (selected != items.end())
        std::rotate(selected, selected + 1, items.end());
    return items;
}

QRectF blockRect(const TimelineModel &model, const TimelineRow &row, const LaneItem &item)
{
    const double d = model.effectiveDurationMs();
    const double w = model.contentWidth();
    // Inverted times draw as the narrowest block at the start rather than vanish.
    const double left = item.startMs / d * w - model.scrollLeft;
    // With d 60000 ms and w 1200 px, a cue from 15000 to 15200 ms starts at 300 px, less the
    // scroll. Its 4 px width is raised to 8.
    const double width = std::max(kMinBlockWidth, (item.endMs - item.startMs) / d * w);
    return {left, rowY(model, row) + kBlockInset, width, row.height - 2 * kBlockInset};
}

bool isEditable(const TimelineModel &model, const TimelineRow &row)
{
    return model.inputs.isStudioMode && !model.isLocked(row.key);
}

std::optional<QRectF> deleteButtonRect(const TimelineModel &model, const TimelineRow &row, BlockRef block)
{
    if (block.subtitle || !isEditable(model, row) || !isSelected(model, block))
        return std::nullopt;
    const QRectF rect = blockRect(model, row, itemOf(model, block));
    // Inside the block's top right corner, clear of the end handle; beside it when the block is narrow.
    const double x = rect.width() >= 3 * kHandleWidth ? rect.right() - kHandleWidth / 2 - kDeleteSize - 2
                                                      : rect.right() + kHandleWidth / 2 + 2;
    return QRectF(x, rect.top() + 2, kDeleteSize, kDeleteSize);
}

QPointF keyframeCentre(const QRectF &block, const LaneItem &item, double keyframeMs)
{
    // At least 1 ms, so a zero-length item does not divide by zero. The clamp pins keyframes
    // outside the item to its edges. For an item 1000–3000 ms, a keyframe at 2500 sits 0.75 of the
    // way across.
    const double length = std::max(1.0, item.endMs - item.startMs);
    const double fraction = std::clamp((keyframeMs - item.startMs) / length, 0.0, 1.0);
    return {block.left() + fraction * block.width(), block.center().y()};
}

LaneHit hitTest(const TimelineModel &model, QPointF pos, int laneHeight)
{
    if (pos.y() < kRulerHeight)
        return {HitPart::Ruler, -1, {}};
    if (pos.y() >= laneHeight)
        return {HitPart::None, -1, {}};
    // A negative index is taken as no row at this height.
    const int index
        = rowAt(model.rows, static_cast<int>(std::floor(pos.y() - kRulerHeight + model.scrollTop)));
    if (index < 0)
        return {HitPart::Lane, -1, {}};
    const TimelineRow &row = model.rows[static_cast<std::size_t>(index)];
    if (row.kind == RowKind::ProPlaceholder)
        return {HitPart::Placeholder, index, {}};
    const std::vector<BlockRef> items = rowItems(model, row);
    const bool editable = isEditable(model, row);
    // Topmost first: the selected block, then the later ones.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const LaneItem &item = itemOf(model, *it);
        const QRectF rect = blockRect(model, row, item);
        // Tested before the bounds checks because a narrow block's button lies to the right of the
        // block.
        if (auto button = deleteButtonRect(model, row, *it); button && button->contains(pos))
            return {HitPart::Delete, index, *it};
        if (pos.y() < rect.top() || pos.y() > rect.bottom())
            continue;
        // Each handle reaches 8 px past its edge, so it is tested before the horizontal bound.
        // When both edges are within reach, the start handle wins.
        if (editable) {
            if (std::abs(pos.x() - rect.left()) <= kHandleWidth / 2)
                return {HitPart::StartHandle, index, *it};
            if (std::abs(pos.x() - rect.right()) <= kHandleWidth / 2)
                return {HitPart::EndHandle, index, *it};
        }
        if (pos.x() < rect.left() || pos.x() > rect.right())
            continue;
        for (double keyframe : item.keyframeMs) {
            const QPointF centre = keyframeCentre(rect, item, keyframe);
            // A 5 px box each way around the 4 px diamond.
            if (std::abs(pos.x() - centre.x()) <= 5 && std::abs(pos.y() - centre.y()) <= 5)
                return {HitPart::Keyframe, index, *it, keyframe};
        }
        return {HitPart::Body, index, *it};
    }
    // On a row but on no block: the row index is kept and the block is empty.
    return {HitPart::Lane, index, {}};
}

} // namespace veilcast::timeline
