/*
 * Builds the mpv Lua script by filling the mpv template with a banner and the document's cues,
 * held as JSON in a Lua long string. It also supplies the fixed mosaic shader.
 */
#include "ui/export/core/mpvscript.h"

#include "ui/export/core/luatemplate.h"

namespace veilcast::exporters {

namespace {

// The cues exactly as the document file holds them, one member per line. Items of the list that
// are not objects are left out: the script reads members of every item.
std::string embeddedCueList(const model::Project &project)
{
    model::Json cues = model::Json::array();
    for (const auto &cue : project.cues()) {
        // Each object item is copied whole, disabled cues included, since nothing here filters on
        // enabled.
        if (cue.json().is_object())
            cues.push_back(cue.json());
    }
    model::normaliseNumbers(cues);
    // The JSON is indented by two spaces, non-ASCII text is written as is, and invalid UTF-8 is
    // replaced instead of throwing.
    return cues.dump(2, ' ', false, model::Json::error_handler_t::replace);
}

// Where the script goes and what it does, below the banner's title lines.
constexpr std::string_view kScriptNotes[] = {
    "",
    "  INSTALLATION:",
    "  - Windows: %APPDATA%\\mpv\\scripts\\veilcast.lua",
    "  - Linux:   ~/.config/mpv/scripts/veilcast.lua",
    "  - macOS:   ~/.config/mpv/scripts/veilcast.lua",
    "",
    "  FEATURES:",
    "  - Automatically loads <movie_name>.censor.json placed next to the video",
    "  - Fallback to embedded rules if sidecar is not found",
    "  - Real-time visual blackout & redaction overlay boxes",
    "  - Auto-skips censored scenes with OSD notifications",
    "  - Mutes audio during profanity / sensitive audio cues",
};

} // namespace

int longBracketLevel(const std::string &text)
{
    // The added bracket catches a closing form split across the end: text ending "]==" meets the
    // long string's own "]" and would close it early.
    const std::string probe = text + "]";
    int level = 2;
    // For a text containing "]==]" but not "]===]", level 2 is found and 3 is returned.
    while (probe.find("]" + std::string(static_cast<size_t>(level), '=') + "]") != std::string::npos)
        ++level;
    return level;
}

std::string generateMpvScript(const model::Project &project)
{
    const std::string title = project.title();
    const std::string cues = embeddedCueList(project);
    const std::string equals(static_cast<size_t>(longBracketLevel(cues)), '=');
    return fillLuaTemplate(
        mpvScriptTemplate(),
        {{"banner",
          luaBanner("Veilcast mpv Player Extension", title.empty() ? "Movie" : title, kScriptNotes)},
         {"embedded_cues_json", "local embedded_cues_json = [" + equals + "[" + cues + "]" + equals + "]"}});
}

std::string generateMpvShader()
{
    return "//!HOOK MAIN\n"
           "//!BIND HOOKED\n"
           "//!DESC Veilcast Real-Time Mosaic Pixelation Shader\n"
           "\n"
           "// Uniform bounds (normalized 0.0 to 1.0)\n"
           "// To activate dynamically from mpv: pass --glsl-shader=~~/shaders/veilcast.glsl\n"
           "vec4 hook() {\n"
           "    vec2 pos = HOOKED_pos;\n"
           "    \n"
           "    // Pixel block resolution\n"
           "    float block_size = 18.0;\n"
           "    vec2 target_res = HOOKED_size / block_size;\n"
           "    vec2 pixelated_pos = floor(pos * target_res) / target_res;\n"
           "    \n"
           "    return HOOKED_tex(pixelated_pos);\n"
           "}\n";
}

} // namespace veilcast::exporters
