#pragma once

#include <filesystem>
#include <optional>

namespace veilcast::testsupport {

// A regular file that ends before the size it states, as a file another process cuts short while
// it is read does. The kernel's attribute files do so every time: their size is a page, their
// content a line. Empty where no such file is mounted.
inline std::optional<std::filesystem::path> fileEndingBeforeItsSize()
{
    for (const char *candidate : {"/sys/kernel/mm/transparent_hugepage/enabled",
                                  "/sys/devices/system/cpu/online", "/sys/kernel/uevent_seqnum"}) {
        std::error_code ec;
        const std::filesystem::path path = candidate;
        if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 64)
            return path;
    }
    return std::nullopt;
}

} // namespace veilcast::testsupport
