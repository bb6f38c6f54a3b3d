#pragma once

#include "ui/timeline/core/timelinelayout.h"
#include "ui/timeline/widgets/timelineview.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace veilcast::timeline {

// A block: a cue or a subtitle line, by its position in its list.
struct BlockRef
{
    bool subtitle = false;
    std::size_t index = 0; // in the cues or in the lines

    bool operator==(const BlockRef &) const = default;
};

// One block as drawn: its times and texts taken from the cue or line once per change, not on
// every repaint.
struct LaneItem
{
    double startMs = 0;
    double endMs = 0;
    QColor colour;
    QString text;
    std::string type;               // a cue's type, for its icon; empty for a subtitle line
    std::vector<double> keyframeMs; // a cue's keyframes
    model::Cue source;              // what it was made from, to reuse it while the cue is unchanged
};

// Everything the timeline's parts read: the inputs, the rows they make, the blocks, and the zoom
// and scroll. Owned by the timeline, read by its lanes, headers and zoom bar.
struct TimelineModel
{
    TimelineInputs inputs;
    TimelineWaveform waveform;
    bool proMode = false;
    std::vector<TimelineRow> rows;
    std::vector<LaneItem> cueItems;               // per cue, in Project order
    std::vector<LaneItem> subtitleItems;          // per line, in list order
    std::vector<std::vector<BlockRef>> rowBlocks; // per row, its blocks by start time
    std::optional<std::size_t> selectedCue;       // positions of the selected cue and line
    std::optional<std::size_t> selectedSubtitle;
    double zoom = 1;
    double scrollLeft = 0;
    int scrollTop = 0;
    int viewportWidth = 1000; // the lanes' visible width, 1000 until laid out

    double effectiveDurationMs() const;
    double contentWidth() const { return zoom * viewportWidth; }
    double largestOffset() const;
    double xOf(double timeMs) const;   // in the lanes' coordinates (scroll applied)
    double timeAt(double laneX) const; // clamped to the media
    bool isLocked(const std::string &key) const;
    bool isHidden(const std::string &key) const;
    bool isBypassed(const std::string &key) const;
    std::optional<std::size_t> cueIndex(const std::string &id) const;
    std::optional<std::size_t> subtitleIndex(const std::string &id) const;

    // Rows and blocks anew after the inputs or the mode changed.
    void rebuild();
    // The selected positions anew after the selection changed.
    void findSelection();
    // Keeps the scroll offset within the content.
    void clampScroll(int visibleRowsHeight);
};

// "skip" amber; "blur", "pixelate", "blackout" indigo; "mute", "bleep", "duck" emerald; else grey.
QColor cueColour(const std::string &action);
inline const QColor kSubtitleColour{147, 51, 234};

} // namespace veilcast::timeline
