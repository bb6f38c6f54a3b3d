#pragma once

#include "ui/model/project.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilcast::workspace {

// One row of the command palette. The view runs it by its id: a command's id names the
// operation, a cue's row is "cue-" followed by the cue's id and seeks to its start.
struct PaletteCommand
{
    std::string id;
    std::string title;
    std::string subtitle;
    std::string icon;
    std::string category; // "Export", "Actions", "Navigation" or "Cues"
    double seekMs = 0;    // a cue's row: where it starts

    bool operator==(const PaletteCommand &) const = default;
};

// What decides which commands are offered and how they read.
struct PaletteContext
{
    bool diskLinked = false; // the video is a file on disk: its companion document can be written
    bool studioMode = false; // the mode is "studio"
    bool hasPlayerExport = true;
    bool hasAbout = true;
    // The assistants' actions on the selected cue, for the keyboard (the inspector's panel of
    // more actions is for the pointer): its type ("" when none is selected), and whether the
    // film's shot cuts are known.
    std::string selectedCueType;
    bool shotCutsKnown = false;
};

// The commands in their fixed order, the assistants' actions on the selected cue where they apply,
// then one row per cue of the Project (disabled ones too).
std::vector<PaletteCommand> paletteCommands(const model::Project &project, const PaletteContext &context);

// The rows whose title or subtitle holds the query, compared in lower case after trimming; an
// empty query keeps every row. The query is plain text: no character has a meaning of its own.
std::vector<PaletteCommand> filterPalette(const std::vector<PaletteCommand> &rows, std::string_view query);

// The selected row after a step of +1 (Down) or -1 (Up), wrapping at both ends; 0 with no rows.
int stepPaletteSelection(int index, int rowCount, int step);

// The text shown when no row matches: the query between double quotes.
std::string paletteEmptyText(std::string_view query);

// The cue's row title and subtitle, as the palette lists them.
std::string cueRowTitle(const model::Cue &cue);
std::string cueRowSubtitle(const model::Cue &cue);

} // namespace veilcast::workspace
