#include "ui/timeline/widgets/timelinemodel.h"

#include "ui/timeline/core/timelinerows.h"
#include "ui/timeline/core/timelinescale.h"

#include <algorithm>

namespace veilcast::timeline {

QColor cueColour(const std::string &action)
{
    if (action == "skip")
        return {245, 158, 11};
    if (action == "blur" || action == "pixelate" || action == "blackout")
        return {99, 102, 241};
    if (action == "mute" || action == "bleep" || action == "duck")
        return {16, 185, 129};
    return {113, 113, 122};
}

double TimelineModel::effectiveDurationMs() const
{
    return effectiveDuration(inputs.durationMs);
}

double TimelineModel::largestOffset() const
{
    return std::max(0.0, contentWidth() - viewportWidth);
}

double TimelineModel::xOf(double timeMs) const
{
    return timeToX(timeMs, effectiveDurationMs(), contentWidth()) - scrollLeft;
}

double TimelineModel::timeAt(double laneX) const
{
    return xToTime(laneX + scrollLeft, effectiveDurationMs(), contentWidth());
}

bool TimelineModel::isLocked(const std::string &key) const
{
    return inputs.trackSettings.locked.count(key) > 0;
}

bool TimelineModel::isHidden(const std::string &key) const
{
    return inputs.trackSettings.hidden.count(key) > 0;
}

bool TimelineModel::isBypassed(const std::string &key) const
{
    return inputs.trackSettings.bypassed.count(key) > 0;
}

std::optional<std::size_t> TimelineModel::cueIndex(const std::string &id) const
{
    const auto &cues = inputs.cues;
    auto it = std::find_if(cues.begin(), cues.end(), [&](const model::Cue &cue) { return cue.id() == id; });
    return it == cues.end() ? std::nullopt : std::optional<std::size_t>(it - cues.begin());
}

std::optional<std::size_t> TimelineModel::subtitleIndex(const std::string &id) const
{
    const auto &lines = inputs.subtitles;
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto &line) { return line.id == id; });
    return it == lines.end() ? std::nullopt : std::optional<std::size_t>(it - lines.begin());
}

void TimelineModel::rebuild()
{
    rows = buildTimelineRows(inputs.cues, inputs.subtitles.size(), proMode);
    cueItems.clear();
    cueItems.reserve(inputs.cues.size());
    for (const model::Cue &cue : inputs.cues) {
        LaneItem item;
        item.startMs = cue.startMs();
        item.endMs = cue.endMs();
        const std::string action = cue.action();
        item.colour = cueColour(action);
        item.text = QString::fromStdString(cueBlockText(cue));
        item.type = cue.type();
        for (const model::Keyframe &keyframe : cue.keyframes())
            item.keyframeMs.push_back(keyframe.timeMs);
        cueItems.push_back(std::move(item));
    }
    subtitleItems.clear();
    subtitleItems.reserve(inputs.subtitles.size());
    for (const subtitles::SubtitleCue &line : inputs.subtitles)
        subtitleItems.push_back({line.startMs,
                                 line.endMs,
                                 kSubtitleColour,
                                 QString::fromStdString(subtitleBlockText(line.text)),
                                 {},
                                 {}});
    findSelection();
}

void TimelineModel::findSelection()
{
    selectedCue = inputs.selectedCueId ? cueIndex(*inputs.selectedCueId) : std::nullopt;
    selectedSubtitle = inputs.selectedSubtitleId ? subtitleIndex(*inputs.selectedSubtitleId) : std::nullopt;
}

void TimelineModel::clampScroll(int visibleRowsHeight)
{
    scrollLeft = std::clamp(scrollLeft, 0.0, largestOffset());
    scrollTop = std::clamp(scrollTop, 0, std::max(0, rowsHeight(rows) - visibleRowsHeight));
}

} // namespace veilcast::timeline
