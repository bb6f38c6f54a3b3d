#pragma once

#include "ui/model/project.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace veilcast::workspace {

// The studio's current Project with an undo stack and a redo stack of whole-document snapshots.
// Every change of the Project goes through setProject, so every change can be undone. Projects
// are values: each snapshot is independent of later edits (copies share unchanged cues, and a
// cue is never changed while shared).
class ProjectHistory
{
public:
    // Called with the label of each labelled change (the controller raises an "Undo" toast).
    using ActionCallback = std::function<void(const std::string &label)>;
    // Computes the next Project from the current one; returning nothing leaves the document as
    // it is and records nothing.
    using Updater = std::function<std::optional<model::Project>(const model::Project &)>;

    static constexpr std::size_t kDefaultMaxHistory = 50;

    explicit ProjectHistory(model::Project initial = {}, std::size_t maxHistory = kDefaultMaxHistory,
                            ActionCallback onAction = {});

    // Records the current Project for undo, forgets what could be redone and makes `next`
    // current.
    void setProject(model::Project next, const std::optional<std::string> &label = std::nullopt);
    void setProject(const Updater &update, const std::optional<std::string> &label = std::nullopt);

    // A gesture (a drag from press to release) is one step: its first change records the Project
    // as it was at the press, the changes that follow replace the current Project without
    // recording, so one undo puts everything back where the gesture began. Undo or redo ends it.
    void beginGesture() { m_gesture = Gesture::Started; }
    void endGesture() { m_gesture = Gesture::None; }

    // False (and nothing changes) when there is nothing to undo or redo.
    bool undo();
    bool redo();

    const model::Project &project() const { return m_project; }
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

private:
    enum class Gesture { None, Started, Recorded };

    model::Project m_project;
    std::deque<model::Project> m_undo; // oldest first
    std::deque<model::Project> m_redo; // next to redo first
    std::size_t m_maxHistory;
    ActionCallback m_onAction;
    Gesture m_gesture = Gesture::None;
};

} // namespace veilcast::workspace
