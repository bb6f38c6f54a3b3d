/*
 * The keyboard reference sheet as compile-time data: four titled groups, each a fixed array of
 * eight key and description pairs meant for display. decideShortcut reads none of it, so changing
 * a key's action means changing the key table as well as this text.
 */
#pragma once

#include <array>
#include <string_view>

namespace veilcast::workspace {

// The reference sheet of the keys: a fixed text. What the keys do is the key table's.
struct ShortcutSheetEntry
{
    // Display text, which may name several keys or a modifier, as in "Shift + Wheel".
    std::string_view key;
    std::string_view description;
};

struct ShortcutSheetGroup
{
    std::string_view title;
    // The groups fill seven, six, six and eight slots; the slots left over are value-initialised
    // with an empty key, which marks them unused for a reader of the sheet.
    std::array<ShortcutSheetEntry, 8> entries; // unused slots have an empty key
};

// Groups and their entries are listed in the order they are shown.
inline constexpr std::array<ShortcutSheetGroup, 4> kShortcutSheet{{
    {"Transport & Shuttling",
     {{{"Space", "Play / Pause video"},
       {"J", "Reverse shuttle (-1x, -2x, -4x)"},
       {"K", "Pause immediately"},
       {"L", "Forward shuttle (1x, 2x, 4x)"},
       {"\u2190 / \u2192", "Seek 5 seconds back / forward"},
       {"Shift + \u2190/\u2192", "Seek 10 seconds back / forward"},
       {", / .", "Step 1 frame backward / forward"}}}},
    {"In / Out Point Marking",
     {{{"I", "Set In Point at playhead position"},
       {"O", "Set Out Point at playhead position"},
       {"Alt + X", "Clear In and Out points"},
       {"B (with range)", "Commit Video Blur over range"},
       {"M (with range)", "Commit Audio Mute/Bleep over range"},
       {"S (with range)", "Commit Auto-Skip over range"}}}},
    {"Studio & Cues Editing",
     {{{"B", "Quick Add Video Blur at playhead"},
       {"M", "Quick Add Audio Mute/Bleep at playhead"},
       {"S", "Quick Add Auto-Skip at playhead"},
       {"Del / Backspace", "Delete currently selected cue"},
       {"Alt + Wheel", "Smooth zoom timeline in / out"},
       {"Shift + Wheel", "Horizontal scroll timeline"}}}},
    {"Workstation & Navigation",
     {{{"H", "Toggle UI visibility (Full / Minimal / Hidden)"},
       {"Ctrl + S", "Quick save companion sidecar / export rules"},
       {"Ctrl + Z", "Undo change (Studio mode)"},
       {"Ctrl + Y", "Redo change (Studio mode)"},
       {"Ctrl + K / Cmd + K", "Open Command Palette & search"},
       {"?", "Open this shortcuts cheatsheet"},
       {"F", "Toggle Fullscreen display"},
       {"Esc", "Close dialog / deselect cue"}}}},
}};

} // namespace veilcast::workspace
