#pragma once

#include "ui/model/cue.h"
#include "ui/timeline/core/timelinerows.h"

#include <cstddef>
#include <string>
#include <vector>

// The timeline's stack of rows from top to bottom: which rows show, their heights, their switches,
// and which cues each one draws.
namespace veilcast::timeline {

enum class RowKind { Video, Audio, Subtitles, SimpleVisual, SimpleAudio, SimpleSkip, Layer, ProPlaceholder };

// A header switch, in the order the header shows them.
enum class RowSwitch { Add, Visibility, Bypass, Lock, Delete };

struct TimelineRow
{
    RowKind kind = RowKind::Video;
    std::string key;   // the track key of the switches: "video", "simple-audio", a cue's id…
    std::string badge; // "V1", "AUD", "L2"
    std::string title;
    std::size_t count = 0; // the count badge, shown when above 0
    std::size_t keyframeCount = 0;
    int top = 0; // below the ruler
    int height = 40;
    std::vector<RowSwitch> switches;
    std::vector<std::size_t> cues; // positions in the Project's cue list, in Project order
};

inline constexpr int kHeaderColumnWidth = 224;
inline constexpr int kRulerHeight = 28;

// Rows top to bottom: master video, master audio, subtitles (when there are lines), then the three
// rows of the simple mode, or one row per layer in the pro mode (the placeholder without cues).
std::vector<TimelineRow> buildTimelineRows(const std::vector<model::Cue> &cues, std::size_t subtitleCount,
                                           bool proMode);
int rowsHeight(const std::vector<TimelineRow> &rows);
// The row at `y` below the ruler, or -1.
int rowAt(const std::vector<TimelineRow> &rows, int y);
// The mode bar's count: "12 Cues" or "3 Layers".
std::string rowModeCount(const std::vector<model::Cue> &cues, bool proMode);

} // namespace veilcast::timeline
