#include "ui/export/core/vlcextension.h"

#include "ui/export/core/cueorder.h"
#include "ui/export/core/numberformat.h"
#include "ui/export/core/textsafety.h"
#include "ui/model/identity.h"

#include <algorithm>
#include <vector>

namespace veilcast::exporters {

namespace {

// Enabled cues by start time; cues with equal starts keep their document order.

std::string cueRows(const std::vector<const model::Cue *> &cues)
{
    std::string rows;
    for (size_t i = 0; i < cues.size(); ++i) {
        const model::Cue &cue = *cues[i];
        std::string label = cue.label().value_or("");
        if (label.empty())
            label = cue.category();
        if (i > 0)
            rows += ",\n";
        rows += "    { startSec = " + secondsFixed(cue.startMs(), 2)
                + ", endSec = " + secondsFixed(cue.endMs(), 2) + ", action = \"" + luaStringBody(cue.action())
                + "\", type = \"" + luaStringBody(cue.type()) + "\", label = \"" + luaStringBody(label)
                + "\" }";
    }
    return rows;
}

std::string cueTable(const model::Project &project, const std::vector<const model::Cue *> &cues)
{
    std::string out = "-- Embedded cues for " + luaCommentText(project.title()) + "\n";
    out += "local embedded_cues = {\n" + cueRows(cues) + "\n}\n";
    return out;
}

constexpr const char *kExtensionFunctions = R"LUA(
local function register_interface()
    local current = vlc.config.get("extraintf") or ""
    if string.find(current, interface_setting, 1, true) then
        return false
    end
    if current == "" then
        vlc.config.set("extraintf", interface_setting)
    else
        vlc.config.set("extraintf", current .. ":" .. interface_setting)
    end
    vlc.msg.info("[Veilcast] Playback interface registered. Restart VLC once to apply the rules.")
    return true
end

function activate()
    vlc.msg.info("[Veilcast] Extension activated!")
    create_dialog(register_interface())
end

function deactivate()
    if is_muted_by_censor then
        vlc.volume.set(previous_volume)
        is_muted_by_censor = false
    end
    if dlg then
        dlg:delete()
        dlg = nil
    end
    vlc.msg.info("[Veilcast] Extension deactivated.")
end

function close()
    vlc.deactivate()
end

function meta_changed()
end
)LUA";

// VLC calls input_changed only when an item starts or stops, never during playback, so acting
// here would fight the interface script over the volume.
constexpr const char *kInputChanged = R"LUA(
-- Called when an item starts or stops; veilcast_intf.lua applies the rules during playback
function input_changed()
end
)LUA";

constexpr const char *kInterfaceBody = R"LUA(
local is_muted_by_censor = false
local previous_volume = 256
local current_uri = nil
local last_raw_us = nil
local raw_changed_at = 0
local pending_skip_us = nil
local pending_skip_at = 0
local reported_error = false

local function show_osd(text, position, duration)
    pcall(vlc.osd.message, text, 2, position, duration)
end

local function restore_volume()
    if is_muted_by_censor then
        pcall(vlc.volume.set, previous_volume)
        is_muted_by_censor = false
    end
end

-- VLC refreshes the input's time (microseconds) only every few hundred milliseconds, so the
-- position in between is extrapolated on VLC's own clock while playing.
local function position_us(input, now)
    local raw = vlc.var.get(input, "time")
    if type(raw) ~= "number" then
        return nil
    end
    if raw ~= last_raw_us then
        last_raw_us = raw
        raw_changed_at = now
    end
    local position = raw
    if vlc.playlist.status() == "playing" then
        local rate = vlc.var.get(input, "rate")
        if type(rate) ~= "number" then
            rate = 1
        end
        position = raw + math.min(now - raw_changed_at, 1000000) * rate
    end
    -- Right after a jump VLC may still report the old time for a moment.
    if pending_skip_us then
        if position < pending_skip_us and now - pending_skip_at < 1500000 then
            position = pending_skip_us + (now - pending_skip_at)
        else
            pending_skip_us = nil
        end
    end
    return position
end

local function follow_input(input)
    local item = input and vlc.input.item()
    local uri = item and item:uri() or nil
    if uri ~= current_uri then
        restore_volume()
        current_uri = uri
        last_raw_us = nil
        pending_skip_us = nil
    end
end

local function step()
    local input = vlc.object.input()
    follow_input(input)
    if not input then
        return
    end
    local now = vlc.misc.mdate()
    local position = position_us(input, now)
    if not position then
        return
    end
    local seconds = position / 1000000
    local want_mute = false
    for _, cue in ipairs(embedded_cues) do
        if seconds >= cue.startSec and seconds < cue.endSec then
            if cue.action == "skip" or cue.type == "skip" then
                local target = math.floor((cue.endSec + 0.1) * 1000000 + 0.5)
                vlc.var.set(input, "time", target)
                pending_skip_us = target
                pending_skip_at = now
                vlc.msg.info("[Veilcast] Skipped scene [" .. cue.label .. "]")
                show_osd("Veilcast: Skipped scene [" .. cue.label .. "]", "center", 2000000)
                return
            elseif cue.action == "mute" or cue.action == "bleep" or cue.type == "audio" then
                want_mute = true
            end
        end
    end
    if want_mute and not is_muted_by_censor then
        local volume = vlc.volume.get()
        if type(volume) ~= "number" or volume < 0 then
            volume = 256
        end
        previous_volume = volume
        vlc.volume.set(0)
        is_muted_by_censor = true
        vlc.msg.info("[Veilcast] Audio muted")
        show_osd("Veilcast: Audio Muted", "top-right", 1500000)
    elseif not want_mute and is_muted_by_censor then
        vlc.volume.set(previous_volume)
        is_muted_by_censor = false
        vlc.msg.info("[Veilcast] Audio restored")
    end
end

vlc.msg.info("[Veilcast] Playback interface started (" .. #embedded_cues .. " rules)")
while true do
    local ok, problem = pcall(step)
    if not ok and not reported_error then
        reported_error = true
        vlc.msg.err("[Veilcast] " .. tostring(problem))
    end
    -- VLC interrupts the wait when it shuts the interface down.
    if not pcall(vlc.misc.mwait, vlc.misc.mdate() + 50000) then
        break
    end
end
restore_volume()
vlc.msg.info("[Veilcast] Playback interface stopped.")
)LUA";

} // namespace

std::string generateVlcExtension(const model::Project &project)
{
    const std::string title = project.title();
    const auto cues = enabledCuesByStart(project);
    const std::string count = std::to_string(cues.size());

    std::string out;
    out += "--[[\n";
    out += "  Veilcast VLC Media Player Extension\n";
    out += "  Project: " + luaCommentText(title) + "\n";
    out += std::string("  Generated by Veilcast (") + identity::kWebAddress + ")\n";
    out += "  \n";
    out += "  INSTALLATION:\n";
    out += "  - Windows: %APPDATA%\\vlc\\lua\\extensions\\veilcast.lua\n";
    out += "  - macOS:   ~/Library/Application Support/org.videolan.vlc/lua/extensions/veilcast.lua\n";
    out += "  - Linux:   ~/.local/share/vlc/lua/extensions/veilcast.lua\n";
    out += "\n";
    out += "  USAGE:\n";
    out += "  In VLC, open your video, then click:\n";
    out += "  Menu -> View -> \"Veilcast Auto-Censor\" -> Activate.\n";
    out += "]]--\n";
    out += "\n";
    out += "function descriptor()\n";
    out += "    return {\n";
    out += "        title = \"Veilcast Auto-Censor\",\n";
    out += "        version = \"1.0\",\n";
    out += "        author = \"Veilcast\",\n";
    out += std::string("        url = \"") + identity::kWebAddress + "\",\n";
    out += "        shortdesc = \"Auto-skips and mutes sensitive scenes in VLC\",\n";
    out += "        description = \"Automatically applies censor cues (video skips and audio mutes) directly "
           "inside "
           "VLC.\",\n";
    out += "        capabilities = { \"input-listener\" }\n";
    out += "    }\n";
    out += "end\n";
    out += "\n";
    out += cueTable(project, cues);
    out += "\n";
    out += "local is_muted_by_censor = false\n";
    out += "local previous_volume = 100\n";
    out += "local dlg = nil\n";
    out += std::string("local interface_setting = \"") + kVlcInterfaceSetting + "\"\n";
    out += kExtensionFunctions;
    out += "\n";
    out += "function create_dialog(interface_registered)\n";
    out += "    dlg = vlc.dialog(\"Veilcast Active (" + count + " rules)\")\n";
    out += "    dlg:add_label(\"<b>Veilcast is protecting playback!</b><br/>Movie: "
           + luaStringBody(htmlText(title)) + "<br/>Active Rules: " + count + "\", 1, 1, 2, 1)\n";
    out += "    dlg:add_button(\"Close Window\", close, 1, 2, 2, 1)\n";
    out += "    if interface_registered then\n";
    out += "        dlg:add_label(\"Restart VLC once so that Veilcast can skip and mute while videos "
           "play.\", 1, 3, 2, "
           "1)\n";
    out += "    end\n";
    out += "    dlg:show()\n";
    out += "end\n";
    out += kInputChanged;
    return out;
}

std::string generateVlcInterface(const model::Project &project)
{
    const auto cues = enabledCuesByStart(project);
    std::string out;
    out += "--[[\n";
    out += "  Veilcast VLC Playback Interface\n";
    out += "  Project: " + luaCommentText(project.title()) + "\n";
    out += std::string("  Generated by Veilcast (") + identity::kWebAddress + ")\n";
    out += "\n";
    out += "  Companion of the \"Veilcast Auto-Censor\" extension: it skips and mutes while a video plays.\n";
    out += "  INSTALLATION (beside the extension's lua/extensions folder):\n";
    out += "  - Windows: %APPDATA%\\vlc\\lua\\intf\\veilcast_intf.lua\n";
    out += "  - macOS:   ~/Library/Application Support/org.videolan.vlc/lua/intf/veilcast_intf.lua\n";
    out += "  - Linux:   ~/.local/share/vlc/lua/intf/veilcast_intf.lua\n";
    out += "  Activating the extension once registers it; or start VLC with\n";
    out += std::string("  --extraintf=") + kVlcInterfaceSetting + "\n";
    out += "]]--\n";
    out += "\n";
    out += cueTable(project, cues);
    out += kInterfaceBody;
    return out;
}

} // namespace veilcast::exporters
