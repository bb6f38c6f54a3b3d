#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/cue.h"
#include "ui/model/keyframes.h"

#include <optional>
#include <string>
#include <vector>

namespace veilcast::playback {

// What the studio's pointer sees at a moment: the document's cues and their plan, the time of
// the picture on screen, the selection and the size of the surface the boxes are drawn on.
struct PointerScene
{
    const std::vector<model::Cue> &cues;
    const model::CensorPlan &plan; // compiled from `cues`: which boxes are on the picture
    double timeMs = 0;
    std::optional<std::string> selectedCueId;
    double width = 0;
    double height = 0;
};

// The intents one pointer event produces; the controller turns them into changes.
struct EditIntents
{
    bool selectionChanged = false;
    std::optional<std::string> select; // with selectionChanged: the new selection, or none
    std::optional<model::Cue> updatedCue;
    std::optional<model::MaskBox> addedBox;
};

struct BoxDragState
{
    std::string cueId;
    model::MaskBox initialBox;
    std::string handle; // a handle type or "move"
    double startNormX = 0;
    double startNormY = 0;
};

inline constexpr double kPointerHandleTolerance = 12;
inline constexpr double kMinDrawnBox = 0.03;

// Drawing new boxes and moving or resizing existing ones with the pointer, in studio mode.
// Points are in surface pixels.
class BoxEditor
{
public:
    // The pointer shape: a handle's cursor, "move", "pointer" or "crosshair".
    std::string hoverCursor(const PointerScene &scene, model::Point point) const;

    EditIntents press(const PointerScene &scene, model::Point point);
    EditIntents move(const PointerScene &scene, model::Point point);
    EditIntents release();

    bool drawing() const { return m_drawing; }
    const std::optional<model::MaskBox> &newBox() const { return m_newBox; }
    const std::optional<BoxDragState> &drag() const { return m_drag; }

private:
    bool m_drawing = false;
    std::optional<model::Point> m_drawStart; // normalised
    std::optional<model::MaskBox> m_newBox;
    std::optional<BoxDragState> m_drag;
};

// "12% × 30%": a box's size as percentages of the frame.
std::string boxSizeLabel(const model::MaskBox &box);

} // namespace veilcast::playback
