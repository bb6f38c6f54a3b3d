/*
 * Keeps the current Project with bounded undo and redo deques of snapshots. setProject pushes the
 * old Project onto m_undo, except for a gesture's later changes, and clears m_redo; undo and redo
 * swap the current Project with the nearest snapshot and end any gesture.
 */
#include "ui/workspace/core/projecthistory.h"

#include <utility>

namespace veilcast::workspace {

ProjectHistory::ProjectHistory(model::Project initial, std::size_t maxHistory, ActionCallback onAction)
    : m_project(std::move(initial))
    , m_maxHistory(maxHistory)
    , m_onAction(std::move(onAction))
{}

void ProjectHistory::setProject(model::Project next, const std::optional<std::string> &label)
{
    // A gesture's later changes replace the Project without touching either stack.
    if (m_gesture == Gesture::Recorded) {
        m_project = std::move(next);
        return;
    }
    if (m_gesture == Gesture::Started)
        m_gesture = Gesture::Recorded;
    m_undo.push_back(m_project);
    // Over the cap the oldest snapshot goes: with 50, the 51st push drops the first. A cap of 0
    // keeps none.
    if (m_undo.size() > m_maxHistory)
        m_undo.pop_front();
    m_redo.clear();
    // The toast is raised before the change takes effect, as the label describes it.
    if (label && m_onAction)
        m_onAction(*label);
    m_project = std::move(next);
}

void ProjectHistory::setProject(const Updater &update, const std::optional<std::string> &label)
{
    if (std::optional<model::Project> next = update(m_project))
        setProject(std::move(*next), label);
}

bool ProjectHistory::undo()
{
    // The gesture ends even when there is nothing to undo.
    m_gesture = Gesture::None;
    if (m_undo.empty())
        return false;
    m_redo.push_front(std::exchange(m_project, std::move(m_undo.back())));
    m_undo.pop_back();
    return true;
}

bool ProjectHistory::redo()
{
    m_gesture = Gesture::None;
    if (m_redo.empty())
        return false;
    m_undo.push_back(std::exchange(m_project, std::move(m_redo.front())));
    m_redo.pop_front();
    return true;
}

} // namespace veilcast::workspace
