-- {{banner}}

function descriptor()
    return {
        title = "Veilcast Auto-Censor",
        version = "1.0",
        author = "Veilcast",
        url = "{{web_address}}",
        shortdesc = "Auto-skips and mutes sensitive scenes in VLC",
        description = "Automatically applies censor cues (video skips and audio mutes) directly inside VLC.",
        capabilities = { "input-listener" }
    }
end

-- Embedded cues for {{title_comment}}
local embedded_cues = {
-- {{cue_rows}}
}

local is_muted_by_censor = false
local previous_volume = 100
local dlg = nil
local interface_setting = "{{interface_setting}}"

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

function create_dialog(interface_registered)
    dlg = vlc.dialog("Veilcast Active ({{rule_count}} rules)")
    dlg:add_label("<b>Veilcast is protecting playback!</b><br/>Movie: {{title_markup}}<br/>Active Rules: {{rule_count}}", 1, 1, 2, 1)
    dlg:add_button("Close Window", close, 1, 2, 2, 1)
    if interface_registered then
        dlg:add_label("Restart VLC once so that Veilcast can skip and mute while videos play.", 1, 3, 2, 1)
    end
    dlg:show()
end

-- Called when an item starts or stops; veilcast_intf.lua applies the rules during playback
function input_changed()
end
