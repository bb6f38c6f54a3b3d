-- Runs a generated VLC interface script against a stand-in input whose time follows the script's
-- own seeks: arg[3] is the number of 50 ms steps to play; then VLC "interrupts" the wait.
dofile(arg[1])
local steps = tonumber(arg[3])
local clock = 1000000
local position = 0
local volume = 256
local input = {}
vlc = {
    msg = { info = function(text) report("info", text) end, err = function(text) report("error", text) end },
    object = { input = function() return input end },
    input = { item = function() return { uri = function() return "file:///clip.mkv" end } end },
    playlist = { status = function() return "playing" end },
    var = {
        get = function(object, name)
            if name == "time" then return position end
            if name == "rate" then return 1.0 end
        end,
        set = function(object, name, value)
            if name == "time" then
                report("seek", value)
                position = value
            end
        end,
    },
    volume = {
        get = function() return volume end,
        set = function(value) report("volume", value) volume = value end,
    },
    osd = { message = function(text) report("osd", text) end },
    misc = {
        mdate = function() return clock end,
        mwait = function(deadline)
            steps = steps - 1
            if steps < 0 then error("Interrupted.") end
            position = position + (deadline - clock)
            clock = deadline
        end,
    },
}
dofile(arg[2])
