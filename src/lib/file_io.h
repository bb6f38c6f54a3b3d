#pragma once

#include "ui/model/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veilcast::host {

// What a reader takes besides a regular file.
enum class Readable {
    RegularFile,   // a FIFO, a device or a folder is refused at once, never waited on
    RegularOrPipe, // also a pipe that a writer holds open (a shell's "<(...)"); never a device
};

inline constexpr const char *kNotRegularFile = "Not a regular file";
inline constexpr const char *kChangedWhileRead = "The file changed while it was read";

// Reads a whole file, refusing more than `maxBytes`. Opening never blocks (a FIFO without a writer
// is not waited for), and a regular file that shrinks while it is read is an error rather than a
// short text. Other errors are the operating system's description.
Result<std::string> read_whole_file(const std::filesystem::path &path,
                                    std::optional<std::uintmax_t> maxBytes = {},
                                    Readable readable = Readable::RegularFile);

// Where a write to `path` lands: the final target of a chain of symbolic links (relative links
// resolve against their own folder), so that saving through a link updates the file it names and
// the link stays a link. A path that is no link is returned as it is.
std::filesystem::path write_destination(const std::filesystem::path &path);

// Writes through a temporary file beside the destination (see write_destination) that then
// replaces it, so a failed or interrupted write leaves the previous file intact and no temporary
// file behind, also when the write runs into the process's file-size limit. The error is the
// operating system's text.
Status write_file_atomically(const std::filesystem::path &target, std::string_view content);

// Whether two paths name the same existing file (the same device and inode, through any link).
bool same_file(const std::filesystem::path &a, const std::filesystem::path &b);

} // namespace veilcast::host
