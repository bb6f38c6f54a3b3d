/*
 * Shared plumbing for the subcommands. It reads documents under a size cap, parses seconds, and
 * reports usage errors with exit 2 and failures with exit 1. runNamedCommand dispatches argv[1] to
 * the first command with that name and passes on the arguments after it.
 */
#include "tools/veilcast-cli/cli.h"

#include "src/lib/file_io.h"
#include "src/lib/host_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace veilcast::cli {

Result<std::string> readTextFile(const std::string &path)
{
    // Documents are regular files of sane size: a FIFO, a device or a huge file is refused at once.
    auto text = host::read_whole_file(path, host::kMaxDocumentBytes);
    if (!text)
        return fail("Cannot read " + path + ": " + text.error());
    return text;
}

std::optional<double> parseSeconds(const std::string &text)
{
    char *end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use. The end check refuses trailing text, and
    // isfinite refuses inf and nan.
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int usageError(const std::string &message)
{
    std::fprintf(stderr, "%s\nRun 'veilcast-cli --help' for the commands.\n", message.c_str());
    return 2;
}

int runNamedCommand(std::span<const NamedCommand> commands, int argc, char **argv)
{
    if (argc < 2)
        return usageError("No command given.");
    const std::string_view name = argv[1];
    for (const NamedCommand &command : commands) {
        // The first entry whose name matches runs, and an unmatched name is a usage error.
        if (name == command.name)
            return command.run(Args(argv + 2, argv + argc));
    }
    return usageError("Unknown command: " + std::string(name));
}

int failure(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace veilcast::cli
