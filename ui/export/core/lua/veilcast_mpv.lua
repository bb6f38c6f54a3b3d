-- {{banner}}

local utils = require 'mp.utils'
local msg = require 'mp.msg'

local active_cues = {}
local is_muted_by_censor = false
local previous_mute = false
local overlay = nil
local last_skip_time = 0

-- Embedded fallback cues
-- {{embedded_cues_json}}

local function init_overlay()
    if overlay == nil and mp.create_osd_overlay then
        overlay = mp.create_osd_overlay("ass-events")
        overlay.res_x = 1920
        overlay.res_y = 1080
    end
end

-- Documents are edited by hand: anything that is not a number reads as the fallback.
local function number_or(value, fallback)
    if type(value) == "number" then
        return value
    end
    return fallback
end

local function text_or_nil(value)
    if type(value) == "string" and value ~= "" then
        return value
    end
    return nil
end

local function count_cues(cues)
    if type(cues) ~= "table" then
        return 0
    end
    return #cues
end

-- Try loading companion .censor.json sidecar file
local function load_sidecar_cues()
    local path = mp.get_property("path")
    if not path then
        return nil
    end
    local sidecar_path = (path:match("(.+)%..+$") or path) .. ".censor.json"
    local file = io.open(sidecar_path, "r")
    if file then
        local content = file:read("*a")
        file:close()
        if content and content ~= "" then
            local parsed = utils.parse_json(content)
            if type(parsed) == "table" and type(parsed.cues) == "table" then
                msg.info("[Veilcast] Loaded sidecar: " .. sidecar_path .. " (" .. count_cues(parsed.cues) .. " cues)")
                return parsed.cues
            end
        end
    end
    local embedded = utils.parse_json(embedded_cues_json)
    if type(embedded) == "table" and #embedded > 0 then
        msg.info("[Veilcast] Using embedded cues (" .. #embedded .. " cues)")
        return embedded
    end
    return {}
end

local function remove_overlay()
    if overlay then
        overlay:remove()
    end
end

local function on_file_loaded()
    active_cues = load_sidecar_cues() or {}
    is_muted_by_censor = false
    last_skip_time = 0
    remove_overlay()
    if #active_cues > 0 then
        mp.osd_message("[Veilcast] " .. #active_cues .. " censorship rules active", 3)
    end
end

-- Check cues on playback time progression
local function on_tick(_, position)
    if position == nil or #active_cues == 0 then
        remove_overlay()
        return
    end
    local current_ms = position * 1000
    local want_mute = false
    local boxes = {}
    local now = mp.get_time()
    for _, cue in ipairs(active_cues) do
        local start_ms = type(cue) == "table" and number_or(cue.startMs, nil)
        local end_ms = type(cue) == "table" and number_or(cue.endMs, nil)
        if start_ms and end_ms and cue.enabled ~= false and start_ms <= current_ms and current_ms < end_ms then
            if cue.type == "skip" or cue.action == "skip" then
                if now - last_skip_time > 0.5 then
                    last_skip_time = now
                    mp.set_property_number("time-pos", (end_ms + 50) / 1000)
                    local name = text_or_nil(cue.label) or text_or_nil(cue.category) or "Skip"
                    mp.osd_message("Veilcast: Skipped scene [" .. name .. "]", 2)
                    return
                end
            elseif cue.type == "audio" or cue.action == "mute" or cue.action == "bleep" then
                want_mute = true
            elseif cue.type == "video" or cue.box ~= nil then
                if type(cue.box) == "table" then
                    table.insert(boxes, cue.box)
                end
            end
        end
    end

    if want_mute and not is_muted_by_censor then
        previous_mute = mp.get_property_bool("mute") or false
        mp.set_property_bool("mute", true)
        is_muted_by_censor = true
        mp.osd_message("Veilcast: [Audio Muted]", 1)
    elseif not want_mute and is_muted_by_censor then
        mp.set_property_bool("mute", previous_mute)
        is_muted_by_censor = false
    end

    init_overlay()
    if overlay and #boxes > 0 then
        local lines = {}
        for _, box in ipairs(boxes) do
            local x = math.floor(number_or(box.x, 0) * 1920)
            local y = math.floor(number_or(box.y, 0) * 1080)
            local w = math.floor(number_or(box.w, 0.2) * 1920)
            local h = math.floor(number_or(box.h, 0.2) * 1080)
            table.insert(lines, "{\\an7\\pos(" .. x .. "," .. y .. ")\\bord0\\shad0\\1c&H000000&\\1a&H00&\\p1}m 0 0 l "
                .. w .. " 0 " .. w .. " " .. h .. " 0 " .. h .. "{\\p0}\n")
        end
        overlay.data = table.concat(lines)
        overlay:update()
    else
        remove_overlay()
    end
end

-- Key binding to toggle Veilcast on/off (press 'C')
local is_enabled = true
local function toggle_veilcast()
    is_enabled = not is_enabled
    if is_enabled then
        active_cues = load_sidecar_cues() or {}
        mp.osd_message("Veilcast: ENABLED (" .. #active_cues .. " rules)", 2)
    else
        active_cues = {}
        if is_muted_by_censor then
            mp.set_property_bool("mute", previous_mute)
            is_muted_by_censor = false
        end
        remove_overlay()
        mp.osd_message("Veilcast: DISABLED", 2)
    end
end

mp.add_key_binding("c", "toggle_veilcast", toggle_veilcast)
mp.register_event("file-loaded", on_file_loaded)
mp.observe_property("time-pos", "number", on_tick)
