#pragma once

#include "ui/model/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veilcast::host {

// Reads a whole file; the error is the operating system's description.
Result<std::string> read_whole_file(const std::filesystem::path &path,
                                    std::optional<std::uintmax_t> maxBytes = {});

// Writes through a temporary file in the same folder that then replaces the target, so a failed
// or interrupted write leaves the previous file intact. The error is the operating system's text.
Status write_file_atomically(const std::filesystem::path &target, std::string_view content);

} // namespace veilcast::host
