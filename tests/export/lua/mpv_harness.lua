-- Runs a generated mpv script outside mpv, with stand-ins for mpv's modules, as if a file with no
-- companion document had just loaded, and reports what the script handed to the JSON parser.
dofile(arg[1])
local script_path = arg[2]
local handlers = {}
package.preload["mp.utils"] = function()
    return { parse_json = function(text) report("parse_json", text) return nil end }
end
package.preload["mp.msg"] = function()
    return { info = function(text) report("info", text) end }
end
mp = {
    get_property = function(name) if name == "path" then return "/nonexistent/folder/clip.mkv" end end,
    register_event = function(name, fn) handlers[name] = fn end,
    observe_property = function(name, kind, fn) handlers[name] = fn end,
    add_key_binding = function() end,
    osd_message = function(text) report("osd", text) end,
    get_time = function() return 100 end,
}
dofile(script_path)
handlers["file-loaded"]()
