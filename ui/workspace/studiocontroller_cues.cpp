// The controller's cue operations: quick and region cues, edits, delete and duplicate.
#include "ui/workspace/studiocontroller.h"

#include "ui/subtitles/core/clock.h"

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

namespace {

// The document reader refuses cues whose times are not numbers; the studio never makes one.
bool finiteTimes(const model::Cue &cue)
{
    return std::isfinite(cue.startMs()) && std::isfinite(cue.endMs());
}

} // namespace

// The context is a snapshot. `project` points at the current project and stays valid only until
// the project is replaced.
CueContext StudioController::cueContext() const
{
    CueContext context;
    context.points = m_points;
    context.durationMs = durationMs();
    context.currentTimeMs = m_playback->currentTimeMs();
    context.defaultBlurRadius = m_settings.defaultBlurRadius;
    context.wallClockMs = subtitles::epochMs();
    context.project = &project();
    return context;
}

void StudioController::appendCue(const model::Cue &cue, const std::string &label)
{
    // The cue goes at the end of the list in one labelled project step. An event with its type and
    // action is logged afterwards.
    model::Project next = project();
    std::vector<model::Cue> cues = next.cues();
    cues.push_back(cue);
    next.setCues(std::move(cues));
    setProject(std::move(next), label);
    trackEvent("cue_created", {{"type", cue.type()}, {"action", cue.action()}});
}

void StudioController::onAddQuickCue(const QuickCueRequest &request)
{
    const MadeCue made = makeQuickCue(request, cueContext());
    // The maker used up the pending points, so they are cleared before the cue is added.
    if (made.clearsPoints) {
        m_points = {};
        Q_EMIT layoutChanged();
    }
    appendCue(made.cue, "Added " + request.kind + " cue");
    // This is read before onSetMode, because the message also depends on it.
    const bool switching = m_settings.mode != "studio";
    m_selectedCueId = made.cue.id();
    Q_EMIT selectionChanged();
    // The mode switches only after the new cue is selected.
    if (switching)
        onSetMode("studio");
    notify(Notice{quickCueMessage(request.kind, made.cue, switching), "info", std::nullopt, {}});
}

void StudioController::onAddBoxCue(const model::MaskBox &box, std::optional<int> lane)
{
    const MadeCue made = makeRegionCue(box, lane, cueContext());
    if (made.clearsPoints) {
        m_points = {};
        Q_EMIT layoutChanged();
    }
    appendCue(made.cue, "Added Region Blur cue");
    m_selectedCueId = made.cue.id();
    Q_EMIT selectionChanged();
}

void StudioController::onSelectCue(const std::optional<std::string> &id)
{
    // The signal is emitted only on a real change.
    if (id != m_selectedCueId) {
        m_selectedCueId = id;
        Q_EMIT selectionChanged();
    }
    // Also for the cue already selected: choosing it outside the studio opens the studio.
    if (id && m_settings.mode != "studio") {
        onSetMode("studio");
        notify(QStringLiteral("Switched to Studio Editor mode"), "info");
    }
}

void StudioController::onUpdateCue(const model::Cue &cue)
{
    // Cues with non-finite times are rejected without a notice.
    if (!finiteTimes(cue))
        return;
    const std::vector<model::Cue> &current = project().cues();
    auto it = std::find_if(current.begin(), current.end(),
                           [&](const model::Cue &c) { return c.id() == cue.id(); });
    // An unknown id or an identical cue makes no project step.
    if (it == current.end() || *it == cue)
        return;
    std::vector<model::Cue> cues = current;
    // The position of the iterator in `current` gives the same index in the copy.
    cues[static_cast<std::size_t>(it - current.begin())] = cue;
    model::Project next = project();
    next.setCues(std::move(cues));
    setProject(std::move(next));
}

void StudioController::onUpdateCueTimes(const std::string &id, double startMs, double endMs)
{
    const model::Cue *cue = project().findCue(id);
    // A drag on a locked track is dropped without a word.
    if (!cue || isCueLocked(*cue))
        return;
    model::Cue changed = *cue;
    // The times are taken as given; onUpdateCue checks only that they are finite.
    changed.setStartMs(startMs).setEndMs(endMs);
    onUpdateCue(changed);
}

void StudioController::onDeleteCue(const std::string &id)
{
    const model::Cue *cue = project().findCue(id);
    if (!cue)
        return;
    // Unlike a locked drag in onUpdateCueTimes, a locked delete gives a warning.
    if (isCueLocked(*cue)) {
        notify(QStringLiteral("Cannot delete cue on locked track"), "warning");
        return;
    }
    // The label is made while `cue` still points into the current project, before setProject
    // replaces it.
    const std::string label = deletedLabel(*cue);
    std::vector<model::Cue> cues = project().cues();
    // Only the first cue with this id is erased.
    cues.erase(std::find_if(cues.begin(), cues.end(), [&](const model::Cue &c) { return c.id() == id; }));
    model::Project next = project();
    next.setCues(std::move(cues));
    setProject(std::move(next), label);
    // The selection is cleared only if it was the deleted cue.
    if (m_selectedCueId == id) {
        m_selectedCueId.reset();
        Q_EMIT selectionChanged();
    }
}

void StudioController::onDuplicateCue(const model::Cue &cue)
{
    if (isCueLocked(cue)) {
        notify(QStringLiteral("Cannot duplicate cue on locked track"), "warning");
        return;
    }
    const model::Cue copy = duplicateOf(cue, cueContext());
    appendCue(copy, duplicatedLabel(cue));
    m_selectedCueId = copy.id();
    Q_EMIT selectionChanged();
}

void StudioController::onAddCues(const std::vector<model::Cue> &added)
{
    if (added.empty())
        return;
    model::Project next = project();
    std::vector<model::Cue> cues = next.cues();
    // Cues with non-finite times are skipped without a notice.
    for (const model::Cue &cue : added)
        if (finiteTimes(cue))
            cues.push_back(cue);
    // The count is taken before setProject, so events are logged only for cues that were really
    // added.
    const std::size_t before = project().cues().size();
    next.setCues(std::move(cues));
    setProject(std::move(next));
    // For example, 10 cues plus 3 added, one of them with a non-finite time, gives 12 cues. Events
    // are logged for indices 10 and 11.
    for (std::size_t i = before; i < project().cues().size(); ++i)
        trackEvent("cue_created",
                   {{"type", project().cues()[i].type()}, {"action", project().cues()[i].action()}});
}

} // namespace veilcast::workspace
