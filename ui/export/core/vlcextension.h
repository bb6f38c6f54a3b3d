#pragma once

#include "ui/model/project.h"

#include <string>
#include <string_view>

namespace veilcast::exporters {

// The VLC Lua extension ("veilcast.lua", under lua/extensions): descriptor, dialog and the rules.
// Activating it registers the companion interface below with VLC.
std::string generateVlcExtension(const model::Project &project);

// The companion VLC Lua interface ("veilcast_intf.lua", under lua/intf). VLC calls extensions
// only when an item starts or stops, so this is what skips and mutes while a video plays.
std::string generateVlcInterface(const model::Project &project);

// The companion interface for an extension text this studio generated, with the same rules and
// title; for any other text, the interface without rules.
std::string vlcInterfaceForExtension(std::string_view extension);

// The value VLC's "extraintf" setting holds for the companion interface.
inline constexpr const char *kVlcInterfaceSetting = "luaintf{intf=veilcast_intf}";

} // namespace veilcast::exporters
