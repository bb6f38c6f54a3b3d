-- {{banner}}

-- Embedded cues for {{title_comment}}
local embedded_cues = {
-- {{cue_rows}}
}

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
