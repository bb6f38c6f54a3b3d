-- Loads a generated VLC extension with a stand-in for VLC's API, activates it with the
-- "extraintf" setting given as arg[3], and reports the descriptor, the dialog and the setting.
dofile(arg[1])
local settings = { extraintf = arg[3] }
vlc = {
    msg = { info = function(text) report("info", text) end },
    config = {
        get = function(name) return settings[name] end,
        set = function(name, value) settings[name] = value end,
    },
    dialog = function(title)
        report("dialog", title)
        return {
            add_label = function(self, text) report("label", text) end,
            add_button = function(self, text) report("button", text) end,
            show = function() end,
            delete = function() end,
        }
    end,
    deactivate = function() report("deactivate", "") end,
}
dofile(arg[2])
report("title", descriptor().title)
report("capability", descriptor().capabilities[1])
activate()
report("extraintf", settings.extraintf)
input_changed()
meta_changed()
deactivate()
