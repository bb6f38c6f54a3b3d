#pragma once

#include "ui/model/result.h"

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
// Media commands, in veilcast-cli-media.
int runFrame(const Args &args);
int runDemo(const Args &args);
int runPlay(const Args &args);
int runPeaks(const Args &args);
int runRender(const Args &args);
int runCuts(const Args &args);
int runTrack(const Args &args);

// Shared plumbing for the subcommands.
Result<std::string> readTextFile(const std::string &path);
int usageError(const std::string &message);
int failure(const std::string &message);

} // namespace veilcast::cli
