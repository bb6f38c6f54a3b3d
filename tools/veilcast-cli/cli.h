#pragma once

#include "ui/model/result.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veilcast::cli {

// Arguments after the subcommand name.
using Args = std::vector<std::string>;

// Every subcommand returns the process exit code: 0 success, 1 failure, 2 wrong usage.
int runHost(const Args &args);
int runLaunchScan(const Args &args);
int runDoc(const Args &args);
int runRenderFrame(const Args &args);
int runSubs(const Args &args);
int runScan(const Args &args);
int runMatch(const Args &args);
int runExport(const Args &args);
// In veilcast-cli-decode, which loads only the decoding libraries.
int runFrame(const Args &args);
int runPeaks(const Args &args);
// Media commands, in veilcast-cli-media.
int runDemo(const Args &args);
int runPlay(const Args &args);
int runRender(const Args &args);
int runCuts(const Args &args);
int runTrack(const Args &args);

// Shared plumbing for the subcommands.
Result<std::string> readTextFile(const std::string &path);
// A companion program's commands by name.
struct NamedCommand
{
    const char *name;
    int (*run)(const Args &);
};
// Runs the command argv[1] names from `commands` with the arguments after it.
int runNamedCommand(std::span<const NamedCommand> commands, int argc, char **argv);

// A number of seconds as the media commands take it; empty when it is not a finite number.
std::optional<double> parseSeconds(const std::string &text);
int usageError(const std::string &message);
int failure(const std::string &message);

} // namespace veilcast::cli
