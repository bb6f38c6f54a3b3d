#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veilcast::workspace {

// The physical keys the studio's global key table names.
enum class ShortcutKey {
    Other,
    B,
    F,
    H,
    I,
    J,
    K,
    L,
    M,
    O,
    S,
    X,
    Y,
    Z,
    Space,
    Left,
    Right,
    Comma,
    Period,
    Slash,
    Delete,
    Backspace,
    Escape
};

struct KeyPress
{
    ShortcutKey key = ShortcutKey::Other;
    std::string text;  // what the key types ("?" for Shift with the slash key on most layouts)
    bool ctrl = false; // Ctrl, or Meta (Cmd)
    bool shift = false;
    bool alt = false;
    bool inTextInput = false; // the focus is in a field that takes typing
};

// What the key table reads at the moment of a key press.
struct ShortcutContext
{
    bool playing = false;
    double timeMs = 0;
    double durationMs = 0;
    double rate = 1;
    std::string mode = "movie"; // "studio", "player" or "movie"
    std::optional<std::string> selectedCueId;
};

// One controller operation a key asks for.
struct ShortcutStep
{
    enum class Op {
        Save,
        Undo,
        Redo,
        OpenPalette,
        OpenShortcuts,
        TogglePlay,
        Play,
        Pause,
        Seek,
        SetRate,
        SetInPoint,
        SetOutPoint,
        ClearInOut,
        AddQuickCue,
        ToggleMute,
        ToggleFullScreen,
        CycleUiVisibility,
        DeleteCue,
        Deselect
    };
    ShortcutStep(Op what, double number = 0, std::string words = {})
        : op(what)
        , value(number)
        , text(std::move(words))
    {}

    Op op;
    double value = 0; // Seek: the time; SetRate: the rate; SetInPoint/SetOutPoint: the time
    std::string text; // AddQuickCue: "bleep", "skip" or "blur"; DeleteCue: the cue id

    bool operator==(const ShortcutStep &) const = default;
};

struct ShortcutOutcome
{
    std::vector<ShortcutStep> steps;
    bool suppressDefault = false; // the platform's own handling of the key is held back
};

// The studio's global key table: the first rule that matches the press decides.
ShortcutOutcome decideShortcut(const KeyPress &press, const ShortcutContext &context);

} // namespace veilcast::workspace
