/*
 * Builds the timeline's vertical stack of rows and answers hit tests on it. buildTimelineRows
 * appends each row through a lambda that places it directly below the previous one, so each top is
 * the running sum of earlier heights and the rows stay sorted by top. rowAt relies on that order
 * for its binary search, and rowsHeight reads only the last row. The simple mode fills three fixed
 * rows from classifyCues, and the pro mode fills one row per layer from buildLayers.
 */
#include "ui/timeline/core/timelinelayout.h"

#include <algorithm>

namespace veilcast::timeline {

namespace {

constexpr int kVideoRowHeight = 36;
constexpr int kSubtitleRowHeight = 32;
constexpr int kRowHeight = 40;

} // namespace

std::vector<TimelineRow> buildTimelineRows(const std::vector<model::Cue> &cues, std::size_t subtitleCount,
                                           bool proMode)
{
    std::vector<TimelineRow> rows;
    // Each top is computed at insertion, so rows must be added in display order; e.g. video at 0
    // with height 36 puts audio at 36 and subtitles at 76.
    auto add = [&rows](TimelineRow row) {
        row.top = rows.empty() ? 0 : rows.back().top + rows.back().height;
        rows.push_back(std::move(row));
    };
    using enum RowSwitch;
    add({RowKind::Video, "video", "V1", "Master Video", 0, 0, 0, kVideoRowHeight, {Lock, Visibility}, {}});
    add({RowKind::Audio, "audio", "A1", "Master Audio", 0, 0, 0, kRowHeight, {Lock, Bypass}, {}});
    // The subtitles row is present only with at least one line; without it every later row starts
    // 32 px higher.
    if (subtitleCount > 0)
        add({RowKind::Subtitles,
             "subtitles",
             "CC",
             "Subtitles",
             subtitleCount,
             0,
             0,
             kSubtitleRowHeight,
             {Lock, Visibility},
             {}});
    if (!proMode) {
        // The classes overlap, so one cue can appear in more than one of the three simple rows.
        const CueClasses classes = classifyCues(cues);
        add({RowKind::SimpleVisual,
             "simple-visual",
             "VIS",
             "Visual Redactions",
             classes.visual.size(),
             0,
             0,
             kRowHeight,
             {Add, Visibility, Lock},
             classes.visual});
        add({RowKind::SimpleAudio,
             "simple-audio",
             "AUD",
             "Audio Censors",
             classes.audio.size(),
             0,
             0,
             kRowHeight,
             {Add, Bypass, Lock},
             classes.audio});
        add({RowKind::SimpleSkip,
             "simple-skip",
             "SKP",
             "Scene Skips",
             classes.skip.size(),
             0,
             0,
             kRowHeight,
             {Add, Visibility, Lock},
             classes.skip});
        return rows;
    }
    const std::vector<Layer> layers = buildLayers(cues);
    // With no layers the pro mode still shows one row: a placeholder with an empty key, badge and
    // title and no switches.
    if (layers.empty()) {
        add({RowKind::ProPlaceholder, "", "", "", 0, 0, 0, kRowHeight, {}, {}});
        return rows;
    }
    rows.reserve(rows.size() + layers.size());
    for (const Layer &layer : layers) {
        // Audio layers get a bypass switch where visual and skip layers get visibility, and only
        // visual layers carry a keyframe count.
        const RowSwitch shown = layer.layerClass == LayerClass::Audio ? Bypass : Visibility;
        add({RowKind::Layer,
             layer.id,
             layer.badge,
             layer.title,
             0,
             layer.layerClass == LayerClass::Visual ? layer.keyframeCount : 0,
             0,
             kRowHeight,
             {shown, Lock, Delete},
             {layer.cueIndex}});
    }
    return rows;
}

int rowsHeight(const std::vector<TimelineRow> &rows)
{
    return rows.empty() ? 0 : rows.back().top + rows.back().height;
}

int rowAt(const std::vector<TimelineRow> &rows, int y)
{
    if (y < 0)
        return -1;
    // upper_bound finds the first row whose top lies above y, so the row before it is the only one
    // that can contain y; e.g. tops 0, 36, 76 and y = 50 give the audio row, index 1.
    auto it = std::upper_bound(rows.begin(), rows.end(), y,
                               [](int value, const TimelineRow &row) { return value < row.top; });
    if (it == rows.begin())
        return -1;
    --it;
    // The candidate must also reach down to y, so a y at or past the last row's bottom gives -1.
    return y < it->top + it->height ? static_cast<int>(it - rows.begin()) : -1;
}

std::string rowModeCount(const std::vector<model::Cue> &cues, bool proMode)
{
    if (!proMode)
        return std::to_string(cues.size()) + " Cues";
    // In pro mode each class membership is counted, so a cue in two classes counts twice, matching
    // the two layers buildLayers makes for it.
    const CueClasses classes = classifyCues(cues);
    return std::to_string(classes.visual.size() + classes.audio.size() + classes.skip.size()) + " Layers";
}

} // namespace veilcast::timeline
