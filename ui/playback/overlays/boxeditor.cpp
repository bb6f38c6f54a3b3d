/*
 * Turns pointer hover, press, move and release over the picture into edit intents for studio-mode
 * mask boxes; the editor never changes cues itself, the controller applies what it returns. Each
 * call rebuilds the active video cues from the scene's plan at the scene's time. A press checks
 * the selected cue's handles and body first, then every other active box in list order, and
 * otherwise starts drawing. press stores either a drag or a drawing start, move turns that state
 * into an updated cue or a preview box, and release reports a big enough drawn box and clears all
 * state.
 */
#include "ui/playback/overlays/boxeditor.h"

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

namespace {

// Maps surface pixels to 0..1 fractions of the surface, clamped so a pointer outside the picture
// lands on its edge; a zero or negative size gives 0 instead of dividing by it. Example: x 960 on
// a 1920-wide surface gives 0.5, x -40 gives 0.
model::Point normalised(const PointerScene &scene, model::Point point)
{
    auto clamp01 = [](double v) {
        return std::clamp(v, 0.0, 1.0);
    };
    return {scene.width > 0 ? clamp01(point.x / scene.width) : 0,
            scene.height > 0 ? clamp01(point.y / scene.height) : 0};
}

// The video cues drawn on the picture at the scene's time, in list order.
std::vector<int> activeVideoCues(const PointerScene &scene)
{
    std::vector<int> active;
    // Cues whose index lies past the end of scene.cues are dropped, so every later lookup by index
    // stays inside the vector.
    for (const model::PlannedCue *cue :
         scene.plan.activeAt(model::CueKind::Video, model::mediaUsFromMs(scene.timeMs)))
        if (cue->index < scene.cues.size())
            active.push_back(static_cast<int>(cue->index));
    return active;
}

// The selected cue when it is an active video cue.
const model::Cue *activeSelected(const PointerScene &scene, const std::vector<int> &active)
{
    if (!scene.selectedCueId)
        return nullptr;
    // Only active cues are searched, so a selected cue that is hidden at this time gets no handles
    // and cannot be moved from here.
    for (int index : active) {
        const model::Cue &cue = scene.cues[static_cast<size_t>(index)];
        if (cue.id() == *scene.selectedCueId)
            return &cue;
    }
    return nullptr;
}

} // namespace

// Tests the same cases in the same order as press, so the cursor tells what a press at this point
// would do: resize, move the selected box, select another box ("pointer"), or draw ("crosshair").
std::string BoxEditor::hoverCursor(const PointerScene &scene, model::Point point) const
{
    const std::vector<int> active = activeVideoCues(scene);
    if (const model::Cue *selected = activeSelected(scene, active)) {
        const model::MaskBox box = model::getBoxAtTime(*selected, scene.timeMs);
        // Handles are tested before the body, so a point on a handle resizes even when it also
        // lies inside the box.
        if (auto handle = model::hitTestHandle(model::getResizeHandles(box, scene.width, scene.height), point,
                                               kPointerHandleTolerance))
            return handle->cursor;
        if (model::isPointInBox(box, scene.width, scene.height, point))
            return "move";
    }
    // Returns on the first hit in list order, so where boxes overlap the earliest cue in the list
    // wins.
    for (int index : active)
        if (model::isPointInBox(model::getBoxAtTime(scene.cues[static_cast<size_t>(index)], scene.timeMs),
                                scene.width, scene.height, point))
            return "pointer";
    return "crosshair";
}

EditIntents BoxEditor::press(const PointerScene &scene, model::Point point)
{
    EditIntents intents;
    const model::Point norm = normalised(scene, point);
    const std::vector<int> active = activeVideoCues(scene);
    // Stores the box as it stands at the press time and the normalised press point; move applies
    // the pointer's offset from this fixed start, so a drag does not add up changes across events.
    auto startDrag = [&](const model::Cue &cue, std::string handle) {
        m_drag = BoxDragState{cue.id(), model::getBoxAtTime(cue, scene.timeMs), std::move(handle), norm.x,
                              norm.y};
    };

    if (const model::Cue *selected = activeSelected(scene, active)) {
        const model::MaskBox box = model::getBoxAtTime(*selected, scene.timeMs);
        if (auto handle = model::hitTestHandle(model::getResizeHandles(box, scene.width, scene.height), point,
                                               kPointerHandleTolerance)) {
            startDrag(*selected, handle->type);
            // A press on the selected cue changes no selection, so the returned intents are empty.
            return intents;
        }
        if (model::isPointInBox(box, scene.width, scene.height, point)) {
            startDrag(*selected, std::string(model::kMoveDrag));
            return intents;
        }
    }
    for (int index : active) {
        const model::Cue &cue = scene.cues[static_cast<size_t>(index)];
        if (model::isPointInBox(model::getBoxAtTime(cue, scene.timeMs), scene.width, scene.height, point)) {
            // A press on an unselected active box selects it and starts moving it in the same
            // gesture.
            intents.selectionChanged = true;
            intents.select = cue.id();
            startDrag(cue, std::string(model::kMoveDrag));
            return intents;
        }
    }
    // Empty space: starts a zero-size box at the press point; selectionChanged without a select
    // value clears the selection.
    m_drawing = true;
    m_drawStart = norm;
    m_newBox = model::MaskBox{norm.x, norm.y, 0, 0};
    intents.selectionChanged = true;
    return intents;
}

EditIntents BoxEditor::move(const PointerScene &scene, model::Point point)
{
    EditIntents intents;
    const model::Point current = normalised(scene, point);
    if (m_drag) {
        // The dragged cue is found by id, not index, so the drag follows it if the list is
        // reordered; if it is gone the move does nothing.
        auto cue = std::find_if(scene.cues.begin(), scene.cues.end(),
                                [&](const model::Cue &c) { return c.id() == m_drag->cueId; });
        if (cue == scene.cues.end())
            return intents;
        const model::MaskBox box = model::applyBoxDrag(m_drag->initialBox, m_drag->handle,
                                                       {m_drag->startNormX, m_drag->startNormY}, current);
        // A keyframed cue gets the dragged box as a keyframe at the current time, leaving its
        // other keyframes alone; otherwise its single box is replaced.
        if (cue->hasKeyframes()) {
            intents.updatedCue = model::upsertKeyframe(*cue, scene.timeMs, box);
        } else {
            model::Cue moved = *cue;
            moved.setBox(box);
            intents.updatedCue = std::move(moved);
        }
    } else if (m_drawing && m_drawStart) {
        // Orders the two corners so dragging in any direction gives a positive size. Example:
        // start (0.6, 0.2), pointer (0.4, 0.5) gives x 0.4, y 0.2, w 0.2, h 0.3.
        const model::Point s = *m_drawStart;
        model::MaskBox box;
        box.x = std::clamp(std::min(s.x, current.x), 0.0, 1.0);
        box.y = std::clamp(std::min(s.y, current.y), 0.0, 1.0);
        box.w = std::min(1 - box.x, std::abs(current.x - s.x));
        box.h = std::min(1 - box.y, std::abs(current.y - s.y));
        m_newBox = box;
    }
    return intents;
}

EditIntents BoxEditor::release()
{
    EditIntents intents;
    // Only a box wider and taller than 0.03 of the frame is reported, so a click without a drag
    // adds nothing; the state is cleared in every case.
    if (m_drawing && m_newBox && m_newBox->w > kMinDrawnBox && m_newBox->h > kMinDrawnBox)
        intents.addedBox = m_newBox;
    m_drawing = false;
    m_drawStart.reset();
    m_newBox.reset();
    m_drag.reset();
    return intents;
}

std::string boxSizeLabel(const model::MaskBox &box)
{
    // lround rounds halves away from zero: w 0.125, h 0.3 gives "13% × 30%".
    return std::to_string(std::lround(box.w * 100)) + "% × " + std::to_string(std::lround(box.h * 100)) + "%";
}

} // namespace veilcast::playback
