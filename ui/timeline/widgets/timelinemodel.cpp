/*
 * Derives everything the timeline draws from its inputs. rebuild turns the cue and subtitle lists
 * into per-row block lists, reusing the item of each unchanged cue, and then finds the selected
 * positions again. The coordinate helpers map between media time and lane x through the zoomed
 * content width and the horizontal scroll, so a change to zoom, viewportWidth or scrollLeft moves
 * every mapping at once. The indices held in rowBlocks, selectedCue and selectedSubtitle point
 * into cueItems and subtitleItems, and they hold only until the next rebuild.
 */
#include "ui/timeline/widgets/timelinemodel.h"

#include "ui/timeline/core/timelinerows.h"
#include "ui/timeline/core/timelinescale.h"

#include <algorithm>
#include <unordered_map>

namespace veilcast::timeline {

QColor cueColour(const std::string &action)
{
    // Actions are matched by exact string, so a different case or an unknown action falls through
    // to the grey at the end.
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
    // The content can be scrolled by the amount it overhangs the viewport. With zoom 3 and
    // viewportWidth 1000, contentWidth is 3000 and the largest offset is 2000. At zoom 1 or less
    // it is 0.
    return std::max(0.0, contentWidth() - viewportWidth);
}

double TimelineModel::xOf(double timeMs) const
{
    // Subtracting scrollLeft here and adding it back in timeAt makes the two mappings inverse, so
    // the x of a block's start maps back to its start time.
    return timeToX(timeMs, effectiveDurationMs(), contentWidth()) - scrollLeft;
}

double TimelineModel::timeAt(double laneX) const
{
    return xToTime(laneX + scrollLeft, effectiveDurationMs(), contentWidth());
}

bool TimelineModel::isLocked(const std::string &key) const
{
    // A track counts as locked, hidden or bypassed only while its key is in the matching set of
    // trackSettings.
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
    // This is a linear search that returns the first cue with the id, or nullopt when none has it.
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
    // Rows are rebuilt first because the cue indices they list are what the block lists below are
    // built from.
    rows = buildTimelineRows(inputs.cues, inputs.subtitles.size(), proMode);
    // A drag changes one cue of thousands: the others keep their blocks. Cues share their
    // members with their copies until edited, so an unchanged cue is known by its members' address
    // (kept alive by the item's own copy, so the address cannot be reused meanwhile).
    std::unordered_map<const model::Json *, std::size_t> previous;
    previous.reserve(cueItems.size());
    for (std::size_t i = 0; i < cueItems.size(); ++i)
        previous.emplace(&cueItems[i].source.json(), i);
    std::vector<LaneItem> old = std::move(cueItems);
    cueItems.clear();
    cueItems.reserve(inputs.cues.size());
    for (const model::Cue &cue : inputs.cues) {
        if (auto it = previous.find(&cue.json()); it != previous.end()) {
            cueItems.push_back(std::move(old[it->second]));
            previous.erase(it); // a cue listed twice gets its own block
            continue;
        }
        // A new or edited cue gets a fresh item, with its times, colour, text, type and keyframe
        // times read out of the cue once.
        LaneItem item;
        item.source = cue;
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
    // Subtitle lines are never reused and are rebuilt in full on every call.
    subtitleItems.clear();
    subtitleItems.reserve(inputs.subtitles.size());
    for (const subtitles::SubtitleCue &line : inputs.subtitles) {
        LaneItem item;
        item.startMs = line.startMs;
        item.endMs = line.endMs;
        item.colour = kSubtitleColour;
        item.text = QString::fromStdString(subtitleBlockText(line.text));
        subtitleItems.push_back(std::move(item));
    }

    rowBlocks.assign(rows.size(), {});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<BlockRef> &blocks = rowBlocks[r];
        // The subtitle row lists every line, while each cue row lists only the cue indices its row
        // holds.
        if (rows[r].kind == RowKind::Subtitles) {
            for (std::size_t i = 0; i < subtitleItems.size(); ++i)
                blocks.push_back({true, i});
        } else {
            for (std::size_t index : rows[r].cues)
                blocks.push_back({false, index});
        }
        // By start, so drawing can stop at the visible part's right edge.
        std::stable_sort(blocks.begin(), blocks.end(), [this](BlockRef a, BlockRef b) {
            const LaneItem &x = a.subtitle ? subtitleItems[a.index] : cueItems[a.index];
            const LaneItem &y = b.subtitle ? subtitleItems[b.index] : cueItems[b.index];
            return x.startMs < y.startMs;
        });
    }
    // Positions can shift when cues are added or removed, so the selection is looked up by id
    // again after the items change.
    findSelection();
}

void TimelineModel::findSelection()
{
    // An id that no longer matches any cue or line leaves that selection empty rather than stale.
    selectedCue = inputs.selectedCueId ? cueIndex(*inputs.selectedCueId) : std::nullopt;
    selectedSubtitle = inputs.selectedSubtitleId ? subtitleIndex(*inputs.selectedSubtitleId) : std::nullopt;
}

void TimelineModel::clampScroll(int visibleRowsHeight)
{
    scrollLeft = std::clamp(scrollLeft, 0.0, largestOffset());
    // The vertical offset may go as far as the rows' total height minus the visible height, and
    // never below 0. With rows 300 high and 200 visible it stays in 0..100.
    scrollTop = std::clamp(scrollTop, 0, std::max(0, rowsHeight(rows) - visibleRowsHeight));
}

} // namespace veilcast::timeline
