#pragma once

#include "ui/timeline/widgets/timelinemodel.h"

#include <QIcon>
#include <QRect>

#include <optional>

class QPainter;

// The lanes' drawing: what stays put between frames (ruler, rows, blocks, marks) and what moves
// on its own (the playhead, the snap line), so playback repaints only the playhead's strip.
namespace veilcast::timeline {

// The blocks' small icons, drawn once rather than on every repaint.
struct LaneIcons
{
    LaneIcons();
    QIcon lock, video, audio, skip, other, subtitle, close;
    const QIcon &forType(const std::string &type) const;
};

// Everything but the playhead and the snap line, over a surface `width` × `height`.
void paintLanes(QPainter &painter, const TimelineModel &model, const LaneIcons &icons, int width, int height);
void paintPlayhead(QPainter &painter, const TimelineModel &model, int height);
// The strip the playhead covers at its current time, for a partial repaint.
QRect playheadRect(const TimelineModel &model, int height);
void paintSnapLine(QPainter &painter, const TimelineModel &model, double snapLineMs, int height);

} // namespace veilcast::timeline
