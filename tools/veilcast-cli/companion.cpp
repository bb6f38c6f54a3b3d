/*
 * Chooses the sibling executable for a command, frame and peaks to the decode companion and
 * everything else to core, then replaces this process with it. The companion is looked up in the
 * directory of the running binary, found through /proc/self/exe.
 */
#include "tools/veilcast-cli/companion.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace veilcast::cli {

bool isDecodingCommand(const char *command)
{
    // A null command is treated as empty, so it goes to the core companion.
    const std::string_view name = command ? command : "";
    return name == "frame" || name == "peaks";
}

const char *companionFor(const char *command)
{
    return isDecodingCommand(command) ? "veilcast-cli-decode" : "veilcast-cli-core";
}

int execCompanion(const char *companion, char **argv)
{
    char self[PATH_MAX] = {};
    // readlink writes no terminator, so the returned length bounds the string. Reserving one byte
    // keeps the buffer zero-terminated as well.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "Cannot find %s: %s\n", companion, std::strerror(errno));
        return 1;
    }
    std::string path(self, static_cast<size_t>(length));
    path = path.substr(0, path.rfind('/') + 1) + companion;
    // execv returns only on failure, so the lines after it run only then.
    execv(path.c_str(), argv);
    std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

} // namespace veilcast::cli
