/*
 * Turns one key press plus the playback context into the controller steps it asks for, and says
 * whether the platform's own handling of the key is held back. decideShortcut tests the Ctrl
 * combinations and the help key first, then switches on the key alone, and the first rule that
 * matches returns. An empty outcome leaves the key wholly to the platform.
 */
#include "ui/workspace/core/keyboardshortcuts.h"

#include <algorithm>

namespace veilcast::workspace {

namespace {

using Op = ShortcutStep::Op;

constexpr double kJumpMs = 10000;
constexpr double kArrowMs = 5000;
constexpr double kFrameMs = 33.33; // one frame at 30 frames per second

ShortcutOutcome acts(std::vector<ShortcutStep> steps, bool suppress = true)
{
    return {std::move(steps), suppress};
}

// Forward seeks come here so they stop at the duration; at 118000 ms of 120000, Right asks for
// 123000 and gets 120000. A duration of zero or less clamps every seek to 0.
ShortcutOutcome seekTo(double ms, const ShortcutContext &context)
{
    return acts({{Op::Seek, std::clamp(ms, 0.0, std::max(0.0, context.durationMs))}});
}

// Cycles L's faster rates: anything below 1.5 gives 1.5, then 2, and 2 or above wraps to 1.
double nextRate(double rate)
{
    if (rate >= 2)
        return 1;
    if (rate >= 1.5)
        return 2;
    return 1.5;
}

} // namespace

ShortcutOutcome decideShortcut(const KeyPress &press, const ShortcutContext &context)
{
    // Every key, Ctrl combinations included, stays with a focused field that takes typing.
    if (press.inTextInput)
        return {};
    const bool studio = context.mode == "studio";
    const double now = context.timeMs;

    // The Ctrl rules come before the switch, so Ctrl+S saves and Ctrl+K opens the palette instead
    // of reaching the S and K cases.
    if (press.ctrl && press.key == ShortcutKey::S)
        return acts({{Op::Save}});
    // Outside the studio Ctrl+Z and Ctrl+Y do nothing, but the platform's handling is still held
    // back.
    if (press.ctrl && press.key == ShortcutKey::Z)
        return studio ? acts({{press.shift ? Op::Redo : Op::Undo}}) : acts({});
    if (press.ctrl && press.key == ShortcutKey::Y)
        return studio ? acts({{Op::Redo}}) : acts({});
    if (press.ctrl && press.key == ShortcutKey::K)
        return acts({{Op::OpenPalette}});
    if (press.text == "?" || (press.shift && press.key == ShortcutKey::Slash))
        return acts({{Op::OpenShortcuts}});

    switch (press.key) {
    case ShortcutKey::Space:
        return acts({{Op::TogglePlay}});
    case ShortcutKey::J:
        // Backward seeks stop at zero and need no duration; at 3000 ms, J asks for 0.
        return acts({{Op::Seek, std::max(0.0, now - kJumpMs)}});
    case ShortcutKey::K: {
        std::vector<ShortcutStep> steps;
        if (context.playing)
            steps.push_back({Op::Pause});
        steps.push_back({Op::SetRate, 1});
        return acts(std::move(steps));
    }
    case ShortcutKey::L:
        return context.playing ? acts({{Op::SetRate, nextRate(context.rate)}}) : acts({{Op::Play}});
    case ShortcutKey::Left:
        return acts({{Op::Seek, std::max(0.0, now - (press.shift ? kJumpMs : kArrowMs))}});
    case ShortcutKey::Right:
        return seekTo(now + (press.shift ? kJumpMs : kArrowMs), context);
    case ShortcutKey::Comma:
        return acts({{Op::Seek, std::max(0.0, now - kFrameMs)}});
    case ShortcutKey::Period:
        return seekTo(now + kFrameMs, context);
    case ShortcutKey::I:
        return press.ctrl ? ShortcutOutcome{} : acts({{Op::SetInPoint, now}});
    case ShortcutKey::O:
        return press.ctrl ? ShortcutOutcome{} : acts({{Op::SetOutPoint, now}});
    case ShortcutKey::X:
        return press.alt ? acts({{Op::ClearInOut}}) : ShortcutOutcome{};
    // Quick cues leave the key to the platform as well.
    case ShortcutKey::M:
        return studio ? acts({{Op::AddQuickCue, 0, "bleep"}}, false) : acts({{Op::ToggleMute}}, false);
    case ShortcutKey::S:
        return studio ? acts({{Op::AddQuickCue, 0, "skip"}}, false) : ShortcutOutcome{};
    case ShortcutKey::B:
        return studio ? acts({{Op::AddQuickCue, 0, "blur"}}, false) : ShortcutOutcome{};
    case ShortcutKey::F:
        return acts({{Op::ToggleFullScreen}});
    case ShortcutKey::H:
        return studio ? ShortcutOutcome{} : acts({{Op::CycleUiVisibility}});
    case ShortcutKey::Delete:
    case ShortcutKey::Backspace:
        // Delete and Backspace act only with a selected cue, whose id travels in the step's text.
        return context.selectedCueId ? acts({{Op::DeleteCue, 0, *context.selectedCueId}}) : ShortcutOutcome{};
    case ShortcutKey::Escape:
        return acts({{Op::Deselect}}, false);
    default:
        return {};
    }
}

} // namespace veilcast::workspace
