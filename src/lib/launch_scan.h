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

// Names that FFmpeg would open through a protocol rather than as a file ("http:", "tcp:",
// "concat:", "file:", "subfile,,start,...:"); a one-letter drive ("C:") is a path.
bool names_media_protocol(std::string_view path);

// Neither of the two above: the only form the scan takes from a link. Plain arguments are never
// taken when they name a protocol (a path typed for another machine stays the user's own call),
// so nothing given at launch makes the studio open a network address or an FFmpeg protocol.
bool is_local_path_form(std::string_view path);

// Scans a command line (the program's own path first) for the media path to open.
// Relative paths resolve against `cwd`, the working directory of the process that was started.
std::optional<std::string> parse_launch_media_path(const std::vector<std::string> &args,
                                                   const std::filesystem::path &cwd);

} // namespace veilcast::host
