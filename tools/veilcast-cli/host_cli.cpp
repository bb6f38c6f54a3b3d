/*
 * Runs the host layer's commands and its launch-path scan from a shell. runHost takes a command
 * name and optional JSON argument text, invokes the command on a HostCommands built for the
 * current platform and environment, and prints the JSON result. runLaunchScan rebuilds a
 * program-style argv and prints the media path the scan picks, if any.
 */
#include "src/lib/host_commands.h"
#include "src/lib/launch_scan.h"
#include "tools/veilcast-cli/cli.h"
#include "ui/model/jsonreader.h"

#include <cstdio>
#include <filesystem>

namespace veilcast::cli {

int runHost(const Args &args)
{
    // Only a command name, or a name and one JSON text, is accepted; with no JSON text the command
    // gets an empty object.
    if (args.empty() || args.size() > 2)
        return usageError("Usage: veilcast-cli host COMMAND [JSON-ARGS]");
    host::Json input = host::Json::object();
    if (args.size() == 2) {
        auto read = model::readJsonText(args[1]);
        if (!read)
            return usageError("JSON-ARGS: " + read.error());
        input = std::move(read).value();
    }
    // The launch path of this tool's own process is the one it was given: none.
    host::AppLaunchState launchState;
    host::HostCommands commands(launchState, host::current_platform(), host::process_environment());
    auto result = commands.invoke(args[0], input);
    if (!result)
        return failure(result.error());
    // Indented by two spaces; invalid UTF-8 in the result is replaced rather than making dump
    // throw.
    std::printf("%s\n", result->dump(2, ' ', false, host::Json::error_handler_t::replace).c_str());
    return 0;
}

int runLaunchScan(const Args &args)
{
    // A program name goes first so the scan sees an argv shaped like the studio's own, with the
    // tool's arguments after it.
    std::vector<std::string> argv{"veilcast"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Prints nothing when no media path is found, and exits 0 either way.
    if (auto path = host::parse_launch_media_path(argv, std::filesystem::current_path()))
        std::printf("%s\n", path->c_str());
    return 0;
}

} // namespace veilcast::cli
