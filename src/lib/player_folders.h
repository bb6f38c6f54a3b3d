#pragma once

#include "ui/model/result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veilcast::host {

enum class Platform { Windows, MacOS, Linux };

Platform current_platform();

// Reads one environment variable; injected so tests can point the folders anywhere.
using EnvLookup = std::function<std::optional<std::string>(const char *name)>;
EnvLookup process_environment();

// Where the players read a user's extensions. Fails with "Failed to read APPDATA: " (Windows)
// or "Failed to read HOME: " (elsewhere) + the reason when the base folder is unknown.
struct MpvFolders
{
    std::filesystem::path scripts;
    std::filesystem::path shaders;
};

Result<MpvFolders> mpv_folders(Platform platform, const EnvLookup &env);
Result<std::filesystem::path> vlc_extensions_folder(Platform platform, const EnvLookup &env);

} // namespace veilcast::host
