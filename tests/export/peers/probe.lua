-- Loaded into mpv beside the generated script: logs the position and the mute switch on every
-- position change, so a test can see what the generated script did.
local msg = require 'mp.msg'
mp.observe_property("time-pos", "number", function(_, position)
    if position then
        msg.info(string.format("probe %.3f %s", position, tostring(mp.get_property_bool("mute"))))
    end
end)
