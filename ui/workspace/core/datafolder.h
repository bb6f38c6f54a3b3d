#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veilcast::workspace {

using EnvironmentLookup = std::function<std::optional<std::string>(const char *name)>;

// Where the studio keeps its local store: "%APPDATA%\Veilcast Studio" on Windows, else
// "$XDG_DATA_HOME/veilcast-studio" (an absolute XDG_DATA_HOME only, as the XDG rules say) or
// "~/.local/share/veilcast-studio". None when the environment names no home at all.
std::optional<std::filesystem::path> studioDataFolder(const EnvironmentLookup &env, bool windows);

} // namespace veilcast::workspace
