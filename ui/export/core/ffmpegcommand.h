#pragma once

#include "ui/export/core/shellquote.h"
#include "ui/model/project.h"

#include <optional>
#include <string>
#include <vector>

namespace veilcast::exporters {

// What the user chose in the hard-burn dialog; every field may be left out.
struct FfmpegOptions
{
    std::optional<std::string> inputFileName;
    std::optional<std::string> outputFileName;
    std::optional<std::string> videoCodec;
    std::optional<std::string> audioCodec;
    std::optional<int> crf;
    std::optional<bool> includeSkipsAsHardCuts;
    // The shell the command is meant for; file names are quoted for it.
    ShellFlavor shell = nativeShell();
};

struct FfmpegCommand
{
    std::string command;
    std::vector<std::string> explanation;
};

// One ffmpeg command line that burns the document's cues into a new file, and one plain-language
// line per operation. Cue windows are times of the source, so the cuts run last in each chain.
FfmpegCommand buildFfmpegCommand(const model::Project &project, const FfmpegOptions &options = {});

} // namespace veilcast::exporters
