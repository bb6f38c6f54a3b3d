/*
 * Describes the five player export formats and maps a format id to its file name and its
 * generator. playerExportFormats builds one static table, in dialog tab order, on the first call
 * and returns it by reference, so the pointers findPlayerExportFormat hands out stay valid for the
 * rest of the program. exportFileName and generatePlayerExport do not read that table; each
 * compares the id against the same string literals itself, so a new format has to be added in all
 * three places. exportBaseName supplies the stem for the file names that are built from the
 * Project.
 */
#include "ui/export/core/playerexports.h"

#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"

#include <algorithm>

namespace veilcast::exporters {

const std::vector<PlayerExportFormat> &playerExportFormats()
{
    // Built once, on the first call, and never changed afterwards. Each entry lists id, tab text,
    // tab badge, MIME type, title, badge and instruction lines, in the order of
    // PlayerExportFormat's fields.
    static const std::vector<PlayerExportFormat> formats = {
        {"ass_subs",
         "Overlay Subtitles (.ass)",
         "Visual Redact",
         "text/plain",
         "Universal Player Overlay Subtitles (.ass)",
         "\u2605 Best for Visual Redaction (No Re-encode)",
         {"Download this .ass file and place it in the same folder named exactly as your video (e.g. "
          "\"<video_name>.ass\"), or drag it directly onto VLC while playing.",
          "Universal: Works out of the box in VLC, mpv, MPC-HC, Kodi, PotPlayer, MX Player without any "
          "plugins!",
          "How it works: VLC's subtitle engine will render solid black censorship blocks directly over the "
          "video "
          "frames at your exact coordinates.",
          "Need true Gaussian Blur or Pixelation? Subtitles can only draw blackout masks; to burn real "
          "blur/pixelation into the video, click \"Bake Blur via FFmpeg\" below."}},
        {"vlc_xspf",
         "VLC Playlist (.xspf)",
         "Auto-Skip",
         "application/xspf+xml",
         "VLC Media Player Auto-Skip Playlist (.xspf)",
         "Recommended for VLC",
         {"Save this .xspf playlist file into the same folder as your video.",
          "Double-click this .xspf file (or Right-Click -> Open with VLC Media Player).",
          "VLC will play the movie and automatically jump over all censored skip intervals with 0 plugins "
          "required!",
          "Why not .edl? Standard VLC does not natively read .edl files; VLC requires .xspf playlists or the "
          "Lua "
          "plugin below."}},
        {"vlc_lua",
         "VLC Plugin (.lua)",
         "Skip + Mute",
         "text/x-lua",
         "VLC Lua Extension Plugin (.lua)",
         "Live Auto-Skip & Audio Mute",
         {"Click the \"Auto-Install to VLC\" button below to automatically install the script into VLC!",
          "Or manually place into: Windows: %APPDATA%\\vlc\\lua\\extensions\\veilcast.lua",
          "In VLC: Open video -> Menu \"View\" -> Click \"Veilcast Auto-Censor\" -> Activate!",
          "Important Note: VLC Lua extensions can ONLY automate scene skipping and volume muting. VLC does "
          "not "
          "permit Lua extensions to draw visual blur or pixelation over the video."}},
        {"mpv_ext",
         "mpv Extension (.lua)",
         "Auto-Redact",
         "text/x-lua",
         "mpv Player Extension (.lua + .glsl)",
         "\u2605 Full Features (Skip + Mute + Redact)",
         {"Click the \"Auto-Install to mpv\" button below to automatically install the script & shader with "
          "1 "
          "click!",
          "Or manually save veilcast.lua into %APPDATA%\\mpv\\scripts\\ and veilcast.glsl into "
          "%APPDATA%\\mpv\\shaders\\.",
          "Sidecar Automation: Automatically detects any \"<movie_name>.censor.json\" file placed next to "
          "the "
          "video!",
          "Visual Redaction: Renders real-time OSD blackout & privacy masks directly onto the video frames.",
          "Auto-Skip & Audio Mute: Automatically skips flagged scenes and silences profanity/sensitive "
          "audio.",
          "Hotkey: Press \"C\" in mpv during playback to toggle Veilcast on and off at any time."}},
        {"davinci_edl",
         "DaVinci / Premiere EDL",
         "",
         "text/plain",
         "DaVinci Resolve & Premiere Pro EDL (CMX 3600)",
         "NLE Timelines",
         {"In DaVinci Resolve: File -> Import Timeline -> Pre-conformed Edit Protocol (EDL)...",
          "In Adobe Premiere Pro: File -> Import -> Select the .edl file.",
          "The timeline will be populated with cut markers and mute regions ready for editing."}},
    };
    return formats;
}

const PlayerExportFormat *findPlayerExportFormat(std::string_view id)
{
    const auto &formats = playerExportFormats();
    // A linear search over the table, which holds five entries, comparing ids exactly.
    auto it
        = std::find_if(formats.begin(), formats.end(), [&](const auto &format) { return format.id == id; });
    // Returns nullptr for an unknown id; otherwise a pointer into the static table, which lives as
    // long as the program.
    return it == formats.end() ? nullptr : &*it;
}

std::string exportBaseName(const model::Project &project)
{
    // The source file name is used as written, directory part included, so an exported name can
    // carry a path.
    std::string name = project.sourceFile();
    if (name.empty())
        name = project.title();
    if (name.empty())
        name = "veilcast_export";
    // The last extension: a dot followed by a non-empty rest with neither a slash nor a dot.
    const auto dot = name.rfind('.');
    // Examples: "clips/movie.v2.mp4" becomes "clips/movie.v2"; "set.d/movie" is kept because the
    // rest after the dot holds a slash; "movie." is kept because nothing follows the dot.
    if (dot != std::string::npos && dot + 1 < name.size()
        && name.find_first_of("/\\.", dot + 1) == std::string::npos)
        name.erase(dot);
    return name;
}

std::string exportFileName(std::string_view formatId, const model::Project &project)
{
    if (formatId == "ass_subs")
        return exportBaseName(project) + ".censor.ass";
    if (formatId == "vlc_xspf")
        return exportBaseName(project) + ".xspf";
    if (formatId == "davinci_edl")
        return exportBaseName(project) + "_censor.edl";
    // Every other id, including vlc_lua, mpv_ext and any unknown id, gets the fixed name
    // veilcast.lua. This is the script name the VLC and mpv install instructions in the table
    // refer to.
    return "veilcast.lua";
}

Result<std::string> generatePlayerExport(std::string_view formatId, const model::Project &project)
{
    // The ids are tested in the same order as the table. The output of each generator is returned
    // as it is.
    if (formatId == "ass_subs")
        return generateAssSubtitles(project);
    if (formatId == "vlc_xspf")
        return generateXspfPlaylist(project);
    if (formatId == "vlc_lua")
        return generateVlcExtension(project);
    if (formatId == "mpv_ext")
        return generateMpvScript(project);
    if (formatId == "davinci_edl")
        return generateCmxEdl(project);
    // The only failure raised here is an unknown id, and the message quotes that id.
    return fail("Unknown export format: " + std::string(formatId));
}

} // namespace veilcast::exporters
