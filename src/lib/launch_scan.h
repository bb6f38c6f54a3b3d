#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilcast::host {

// The path ends, letter case ignored, with the extension of a video the studio opens or ".censor.json".
bool is_openable_media_path(std::string_view path);

// "%XX" becomes the byte, "+" a space; the bytes are then read as UTF-8 with U+FFFD for bad sequences.
std::string percent_decode(std::string_view text);

// Trims and unquotes, makes a relative path absolute against `cwd` when it exists there, and
// resolves it canonically when possible; a path that cannot be resolved keeps its trimmed text.
std::string normalize_path_arg(std::string_view raw, const std::filesystem::path &cwd);

// Paths that reach another machine or a device namespace: never taken from a link.
bool is_network_or_device_path(std::string_view path);

// Scans a command line (the program's own path first) for the media path to open.
// Relative paths resolve against `cwd`, the working directory of the process that was started.
std::optional<std::string> parse_launch_media_path(const std::vector<std::string> &args,
                                                   const std::filesystem::path &cwd);

} // namespace veilcast::host
