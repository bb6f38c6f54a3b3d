/*
 * Checks decideShortcut, which turns one key press and a snapshot of the playback state into an
 * ordered list of steps and a flag telling whether the key's default handling is suppressed. One
 * table test covers the modes ("studio", "movie", "player"), the Ctrl, Shift and Alt flags, the
 * playing state and the rate. A second test covers a press carrying only typed text, and a press
 * made inside a text field. The helpers key and at set defaults, so each row names only what
 * differs.
 */
#include "ui/workspace/core/keyboardshortcuts.h"

#include <gtest/gtest.h>

using namespace veilcast::workspace;
using Op = ShortcutStep::Op;
using K = ShortcutKey;

namespace {

// Sets only the key and the three modifier flags, so text and inTextInput keep their defaults.
KeyPress key(K k, bool ctrl = false, bool shift = false, bool alt = false)
{
    KeyPress press;
    press.key = k;
    press.ctrl = ctrl;
    press.shift = shift;
    press.alt = alt;
    return press;
}

// The duration is fixed at 60000 ms, so seek rows can show clamping at both ends. By default the
// player is paused at rate 1 in "studio" mode.
ShortcutContext at(double timeMs, const char *mode = "studio", bool playing = false, double rate = 1)
{
    ShortcutContext context;
    context.timeMs = timeMs;
    context.durationMs = 60000;
    context.mode = mode;
    context.playing = playing;
    context.rate = rate;
    return context;
}

TEST(KeyboardShortcuts, TheKeyTable)
{
    struct Case
    {
        const char *name;
        KeyPress press;
        ShortcutContext context;
        std::vector<ShortcutStep> steps;
        bool suppress;
    };
    // Only this context has a selected cue id, so only the Delete row expects a DeleteCue step
    // that names "c1".
    ShortcutContext selected = at(1000);
    selected.selectedCueId = "c1";
    // Each row holds a name, a press, a context, the expected steps and the expected suppression.
    // For example, "left" at 7000 expects a seek to 2000, and "shift left" from the same point
    // expects 0 rather than a negative time. "Undo elsewhere" shows a key that yields no steps but
    // is still suppressed. The quick-cue keys m, s and b, and Escape, yield steps yet leave the
    // default handling alone.
    const Case cases[] = {
        {"save", key(K::S, true), at(0, "movie"), {{Op::Save}}, true},
        {"undo in studio", key(K::Z, true), at(0), {{Op::Undo}}, true},
        {"shift redoes", key(K::Z, true, true), at(0), {{Op::Redo}}, true},
        {"undo elsewhere does nothing but keeps the key", key(K::Z, true), at(0, "movie"), {}, true},
        {"ctrl+y", key(K::Y, true), at(0), {{Op::Redo}}, true},
        {"ctrl+y elsewhere", key(K::Y, true), at(0, "player"), {}, true},
        {"palette", key(K::K, true), at(0), {{Op::OpenPalette}}, true},
        {"sheet", key(K::Slash, false, true), at(0), {{Op::OpenShortcuts}}, true},
        {"space", key(K::Space), at(0), {{Op::TogglePlay}}, true},
        {"j stops at 0", key(K::J, false, true), at(4000), {{Op::Seek, 0}}, true},
        {"k while playing", key(K::K), at(0, "movie", true, 2), {{Op::Pause}, {Op::SetRate, 1}}, true},
        {"k while paused", key(K::K), at(0), {{Op::SetRate, 1}}, true},
        {"l while paused plays", key(K::L), at(0, "studio", false, 1.5), {{Op::Play}}, true},
        {"l steps 1 to 1.5", key(K::L), at(0, "studio", true, 1), {{Op::SetRate, 1.5}}, true},
        {"l steps 1.5 to 2", key(K::L), at(0, "studio", true, 1.5), {{Op::SetRate, 2}}, true},
        {"l steps 2 back to 1", key(K::L), at(0, "studio", true, 2), {{Op::SetRate, 1}}, true},
        {"left", key(K::Left), at(7000), {{Op::Seek, 2000}}, true},
        {"shift left", key(K::Left, false, true), at(7000), {{Op::Seek, 0}}, true},
        {"right stops at the end", key(K::Right, false, true), at(55000), {{Op::Seek, 60000}}, true},
        {"comma", key(K::Comma), at(1000), {{Op::Seek, 1000 - 33.33}}, true},
        {"period", key(K::Period), at(1000), {{Op::Seek, 1000 + 33.33}}, true},
        {"in point", key(K::I), at(1234), {{Op::SetInPoint, 1234}}, true},
        {"ctrl+i is not the in point", key(K::I, true), at(1234), {}, false},
        {"out point", key(K::O), at(1234), {{Op::SetOutPoint, 1234}}, true},
        {"alt+x", key(K::X, false, false, true), at(0), {{Op::ClearInOut}}, true},
        {"x alone", key(K::X), at(0), {}, false},
        {"m in studio", key(K::M), at(0), {{Op::AddQuickCue, 0, "bleep"}}, false},
        {"m elsewhere mutes", key(K::M), at(0, "movie"), {{Op::ToggleMute}}, false},
        {"s in studio", key(K::S), at(0), {{Op::AddQuickCue, 0, "skip"}}, false},
        {"s elsewhere", key(K::S), at(0, "movie"), {}, false},
        {"b in studio", key(K::B), at(0), {{Op::AddQuickCue, 0, "blur"}}, false},
        {"ctrl+f is still full screen", key(K::F, true), at(0), {{Op::ToggleFullScreen}}, true},
        {"h outside studio", key(K::H), at(0, "player"), {{Op::CycleUiVisibility}}, true},
        {"h in studio", key(K::H), at(0), {}, false},
        {"delete with a selection", key(K::Delete), selected, {{Op::DeleteCue, 0, "c1"}}, true},
        {"backspace without one", key(K::Backspace), at(0), {}, false},
        {"escape", key(K::Escape), at(0), {{Op::Deselect}}, false},
        {"other keys", key(K::Other), at(0), {}, false},
    };
    for (const Case &c : cases) {
        // All rows share one loop, so each failure is labelled with the name of its row.
        SCOPED_TRACE(c.name);
        const ShortcutOutcome outcome = decideShortcut(c.press, c.context);
        // Steps are compared in order with ShortcutStep equality, so an extra step or a swapped
        // pair fails the row. The "k while playing" row relies on this: Pause, then SetRate.
        EXPECT_EQ(outcome.steps, c.steps);
        EXPECT_EQ(outcome.suppressDefault, c.suppress);
    }
}

TEST(KeyboardShortcuts, TypedQuestionMarkOpensTheSheetAndTextFieldsKeepTheirKeys)
{
    // The press has text "?" and no key set, so the text alone must open the sheet, separately
    // from the Shift+Slash row.
    KeyPress question;
    question.text = "?";
    EXPECT_EQ(decideShortcut(question, at(0)).steps, (std::vector<ShortcutStep>{{Op::OpenShortcuts}}));

    // Inside a text field even Space yields no steps and is not suppressed, so the field still
    // receives the character.
    KeyPress typing = key(K::Space);
    typing.inTextInput = true;
    EXPECT_TRUE(decideShortcut(typing, at(0)).steps.empty());
    EXPECT_FALSE(decideShortcut(typing, at(0)).suppressDefault);
}

} // namespace
