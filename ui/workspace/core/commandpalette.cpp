/*
 * Builds, filters and steps through the command palette's rows. paletteCommands lists the built-in
 * commands that the context allows and then one jump row per cue. filterPalette narrows that list
 * by a case-insensitive substring search, and stepPaletteSelection moves the highlight with
 * wraparound. Rows are plain values, so callers build the list again when the project or context
 * changes and filter the result for each query.
 */
#include "ui/workspace/core/commandpalette.h"

#include "ui/export/core/numberformat.h"
#include "ui/model/text.h"

#include <algorithm>

namespace veilcast::workspace {

std::string cueRowTitle(const model::Cue &cue)
{
    // A label that is present but empty counts as no label and falls back to the action and
    // category.
    if (auto label = cue.label(); label && !label->empty())
        return *label;
    // A cue with action "blur" and category "face", for example, reads "Jump to BLUR (face)".
    return "Jump to " + text::unicodeUpper(cue.action()) + " (" + cue.category() + ")";
}

std::string cueRowSubtitle(const model::Cue &cue)
{
    const auto reason = cue.reason();
    // A missing or empty reason shows as "None", so every row keeps the same three fields.
    return "Timestamp: " + exporters::secondsFixed(cue.startMs(), 1) + "s \u2022 Type: " + cue.type()
           + " \u2022 Reason: " + (reason && !reason->empty() ? *reason : std::string("None"));
}

std::vector<PaletteCommand> paletteCommands(const model::Project &project, const PaletteContext &context)
{
    std::vector<PaletteCommand> rows;
    // The built-in rows come in a fixed order, and some appear only when their context flag holds.
    // Cue rows always follow them.
    if (context.diskLinked)
        rows.push_back({"save-companion-sidecar", "Save Companion Sidecar (.censor.json)",
                        "Write filters directly next to movie file on disk (sync with Reelnest)",
                        "\U0001F4BE", "Export"});
    if (context.studioMode)
        rows.push_back({"toggle-mode", "Switch to Play Movie Mode", "Distraction-free ambient movie playback",
                        "\U0001F3AC", "Actions"});
    else
        rows.push_back({"toggle-mode", "Switch to Creator Studio Mode",
                        "Multi-track timeline & spatial box editing", "\U0001F3AC", "Actions"});
    rows.push_back({"ai-scanner", "Run AI Profanity & Safety Scanner",
                    "Analyze subtitles or speech transcript with AI", "\u2728", "Actions"});
    rows.push_back({"ffmpeg-export", "Generate FFmpeg Hard-Burn Command",
                    "Render pixelations & cuts directly into a new MP4", "\u2699", "Export"});
    rows.push_back({"export-json", "Export Sidecar Censor Rules (.json)",
                    "Save project sidecar metadata file", "\u2B07", "Export"});
    if (context.hasPlayerExport)
        rows.push_back({"export-players", "Export for VLC, mpv, DaVinci Resolve (.edl / .lua / .ass)",
                        "Use censor cues in external media players and video editors", "\u25B6", "Export"});
    rows.push_back({"load-demo", "Load Interactive Demo Video",
                    "Reset and load sample video with pre-configured cues", "\u25B7", "Actions"});
    rows.push_back({"shortcuts", "View Keyboard Shortcuts Cheatsheet",
                    "J-K-L shuttling, In/Out marking, and quick keys", "\u2328", "Navigation"});
    if (context.hasAbout)
        rows.push_back({"about-modal", "About Veilcast & Developer",
                        "App overview, author credits, tech stack & system diagnostics", "\u2139",
                        "Navigation"});
    // Widening a skip is offered only when the selected cue is a skip and shot cuts are known.
    if (context.selectedCueType == "skip" && context.shotCutsKnown)
        rows.push_back({"widen-to-shot", "Widen Selected Skip to Its Shot",
                        "Stretch the skip over the shot the playhead is in, cut to cut", "\u2194",
                        "Actions"});
    if (context.selectedCueType == "video")
        rows.push_back({"track-motion", "Track Motion of Selected Region",
                        "Follow the box from the playhead to the cue's end and write its keyframes", "\u25CE",
                        "Actions"});
    // Each cue row's id is "cue-" plus the cue id, and the row carries the cue's start time. The
    // cue rows follow the project's cue order.
    for (const model::Cue &cue : project.cues())
        rows.push_back(
            {"cue-" + cue.id(), cueRowTitle(cue), cueRowSubtitle(cue), "\u23F1", "Cues", cue.startMs()});
    return rows;
}

std::vector<PaletteCommand> filterPalette(const std::vector<PaletteCommand> &rows, std::string_view query)
{
    // The query is trimmed and lower-cased once. The rows are lower-cased for each comparison, so
    // matching ignores case on both sides.
    const std::string needle = text::unicodeLower(text::trimWhiteSpace(query));
    // A query that is blank or only white space shows every row.
    if (needle.empty())
        return rows;
    std::vector<PaletteCommand> shown;
    // Matching rows keep their original order. A row is shown when the query occurs anywhere in
    // its title or subtitle, but not when it occurs only in its id.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown), [&](const PaletteCommand &row) {
        return text::unicodeLower(row.title).find(needle) != std::string::npos
               || text::unicodeLower(row.subtitle).find(needle) != std::string::npos;
    });
    return shown;
}

int stepPaletteSelection(int index, int rowCount, int step)
{
    // With no rows there is nothing to highlight, and 0 is returned.
    if (rowCount <= 0)
        return 0;
    // The extra "+ rowCount" turns the negative remainder that C++ gives for negative operands
    // into a valid index. With index 0, step -1 and 5 rows, the result is ((-1) % 5 + 5) % 5 = 4,
    // and with index 4 and step 1 it is 0.
    return ((index + step) % rowCount + rowCount) % rowCount;
}

std::string paletteEmptyText(std::string_view query)
{
    // The query is quoted as typed, without the trimming that filterPalette applies.
    return "No matching commands or cues found for \"" + std::string(query) + "\".";
}

} // namespace veilcast::workspace
