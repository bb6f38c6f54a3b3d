#pragma once

#include "ui/timeline/widgets/timelinemodel.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <vector>

// Where the lanes put things and what lies under the pointer, in the lanes' own coordinates: the
// ruler on top, the rows under it shifted by the vertical scroll.
namespace veilcast::timeline {

enum class HitPart { None, Ruler, Lane, Body, StartHandle, EndHandle, Delete, Keyframe, Placeholder };

struct LaneHit
{
    HitPart part = HitPart::None;
    int row = -1;
    BlockRef block;
    double keyframeMs = 0;
};

inline constexpr double kBlockInset = 4;
inline constexpr double kMinBlockWidth = 8;
inline constexpr double kHandleWidth = 16;
inline constexpr double kDeleteSize = 14;

double rowY(const TimelineModel &model, const TimelineRow &row);
const LaneItem &itemOf(const TimelineModel &model, BlockRef block);
// The blocks of a row by start time, the selected one last, so it lies on top.
std::vector<BlockRef> rowItems(const TimelineModel &model, const TimelineRow &row);
QRectF blockRect(const TimelineModel &model, const TimelineRow &row, const LaneItem &item);
bool isSelected(const TimelineModel &model, BlockRef block);
// Blocks of an unlocked row can be moved and trimmed in the studio.
bool isEditable(const TimelineModel &model, const TimelineRow &row);
// The selected cue's delete button, when its block shows one.
std::optional<QRectF> deleteButtonRect(const TimelineModel &model, const TimelineRow &row, BlockRef block);
QPointF keyframeCentre(const QRectF &block, const LaneItem &item, double keyframeMs);

LaneHit hitTest(const TimelineModel &model, QPointF pos, int laneHeight);

} // namespace veilcast::timeline
