/*
 * Generates the VLC Lua extension and its companion interface script from the Project's enabled
 * cues, taken in start order. Both scripts fill Lua templates with a title comment and the table
 * rows written by cueRows. vlcInterfaceForExtension recovers these from an extension text that was
 * already generated and rebuilds the matching interface without the Project. It finds the title
 * through kTitleLine, the table through kTableStart and each row through kRowStart, so the row
 * format in cueRows and these markers have to change together.
 */
#include "ui/export/core/vlcextension.h"

#include "ui/export/core/cueorder.h"
#include "ui/export/core/luatemplate.h"
#include "ui/export/core/numberformat.h"
#include "ui/export/core/textsafety.h"
#include "ui/model/identity.h"

#include <vector>

namespace veilcast::exporters {

namespace {

// One table row per cue, joined by a comma and a line feed; the last row has no comma.
std::string cueRows(const std::vector<const model::PlannedCue *> &cues)
{
    std::string rows;
    for (size_t i = 0; i < cues.size(); ++i) {
        const model::PlannedCue &cue = *cues[i];
        // An absent or empty label falls back to the cue's category.
        std::string label = cue.label.value_or("");
        if (label.empty())
            label = cue.category;
        if (i > 0)
            rows += ",\n";
        // Times are seconds with two decimals, so a cue at 1234.5 ms gives startSec = 1.23. Every
        // text goes through luaStringBody, which keeps each row on one line; the row scan in
        // vlcInterfaceForExtension depends on that.
        rows += "    { startSec = " + secondsFixed(cue.startMs, 2)
                + ", endSec = " + secondsFixed(cue.endMs, 2) + ", action = \"" + luaStringBody(cue.actionName)
                + "\", type = \"" + luaStringBody(cue.typeName) + "\", label = \"" + luaStringBody(label)
                + "\" }";
    }
    return rows;
}

// The placeholders both VLC files share: the embedded table of enabled cues in start order.
LuaTemplateValues cueTableValues(const model::Project &project,
                                 const std::vector<const model::PlannedCue *> &cues)
{
    return {{"title_comment", luaCommentText(project.title())}, {"cue_rows", cueRows(cues)}};
}

constexpr std::string_view kExtensionNotes[] = {
    "  ",
    "  INSTALLATION:",
    "  - Windows: %APPDATA%\\vlc\\lua\\extensions\\veilcast.lua",
    "  - macOS:   ~/Library/Application Support/org.videolan.vlc/lua/extensions/veilcast.lua",
    "  - Linux:   ~/.local/share/vlc/lua/extensions/veilcast.lua",
    "",
    "  USAGE:",
    "  In VLC, open your video, then click:",
    "  Menu -> View -> \"Veilcast Auto-Censor\" -> Activate.",
};

} // namespace

std::string generateVlcExtension(const model::Project &project)
{
    const std::string title = project.title();
    const model::CensorPlan plan = model::CensorPlan::build(project);
    // One cue list feeds both the rows and rule_count, so the count equals the number of rows
    // written.
    const auto cues = enabledCuesByStart(plan);
    LuaTemplateValues values = cueTableValues(project, cues);
    values["banner"] = luaBanner("Veilcast VLC Media Player Extension", title, kExtensionNotes);
    values["web_address"] = identity::kWebAddress;
    values["interface_setting"] = kVlcInterfaceSetting;
    values["rule_count"] = std::to_string(cues.size());
    // The title is markup placed inside a Lua string, so it is escaped as HTML first and as a Lua
    // string second. For example, A & "B" becomes A &amp; \"B\".
    values["title_markup"] = luaStringBody(htmlText(title));
    return fillLuaTemplate(vlcExtensionTemplate(), values);
}

namespace {

// The interface around a cue table: `title` as the banner and comment show it, `rows` as cueRows
// writes them.
std::string vlcInterface(std::string_view title, const std::string &rows)
{
    // The notes show the exact extraintf value, for starting VLC with the interface without
    // activating the extension.
    const std::string startOption = std::string("  --extraintf=") + kVlcInterfaceSetting;
    const std::string_view notes[] = {
        "",
        "  Companion of the \"Veilcast Auto-Censor\" extension: it skips and mutes while a video plays.",
        "  INSTALLATION (beside the extension's lua/extensions folder):",
        "  - Windows: %APPDATA%\\vlc\\lua\\intf\\veilcast_intf.lua",
        "  - macOS:   ~/Library/Application Support/org.videolan.vlc/lua/intf/veilcast_intf.lua",
        "  - Linux:   ~/.local/share/vlc/lua/intf/veilcast_intf.lua",
        "  Activating the extension once registers it; or start VLC with",
        startOption,
    };
    // The rows are inserted as they are given, already escaped by cueRows or copied from a table
    // it wrote.
    LuaTemplateValues values{{"title_comment", luaCommentText(title)}, {"cue_rows", rows}};
    values["banner"] = luaBanner("Veilcast VLC Playback Interface", title, notes);
    return fillLuaTemplate(vlcInterfaceTemplate(), values);
}

constexpr std::string_view kTitleLine = "\n-- Embedded cues for ";
constexpr std::string_view kTableStart = "\nlocal embedded_cues = {\n";
constexpr std::string_view kRowStart = "    { startSec = ";

} // namespace

std::string generateVlcInterface(const model::Project &project)
{
    const model::CensorPlan plan = model::CensorPlan::build(project);
    return vlcInterface(project.title(), cueRows(enabledCuesByStart(plan)));
}

std::string vlcInterfaceForExtension(std::string_view extension)
{
    std::string title;
    // The title is the rest of the marker's line; when the marker is missing, the title stays
    // empty.
    if (auto at = extension.find(kTitleLine); at != std::string_view::npos) {
        const std::string_view rest = extension.substr(at + kTitleLine.size());
        title = rest.substr(0, rest.find('\n'));
    }
    std::string rows;
    if (auto at = extension.find(kTableStart); at != std::string_view::npos) {
        std::string_view rest = extension.substr(at + kTableStart.size());
        // Rows are one line each (their texts are escaped) up to the line that closes the table.
        while (rest.starts_with(kRowStart)) {
            // On the last line, find returns npos and the substring runs to the end of the text.
            const std::string_view line = rest.substr(0, rest.find('\n'));
            // A row must end with " }" or " },"; any other line ends the scan.
            if (!line.ends_with(" }") && !line.ends_with(" },"))
                break;
            if (!rows.empty())
                rows += "\n";
            rows += line;
            // Drops the line together with its line feed. min prevents the removal from running
            // past the end when the last line has no line feed.
            rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        }
        // The rows are kept only when the line "}" follows them directly and the last row has no
        // trailing comma, which is how cueRows writes them.
        if (!rest.starts_with("}\n") || (!rows.empty() && rows.ends_with(",")))
            rows.clear(); // not a table this studio wrote: no rules rather than broken Lua
    }
    return vlcInterface(title, rows);
}

} // namespace veilcast::exporters
