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

// A filter graph too long for a command line, which the command reads from a file instead.
struct FilterScript
{
    std::string fileName; // beside the output, named after it: "<output>.filters.txt"
    std::string content;
};

struct FfmpegCommand
{
    std::string command;
    std::vector<std::string> explanation;
    // Present when the command names a filter script: it must be written under `fileName` (a
    // path as the command gives it, relative to where the command runs) before the command runs.
    std::optional<FilterScript> filterScript;
};

// Filters longer than this go into a filter script: Windows starts no command line of more than
// 32,767 characters, and Linux takes no single argument of more than 128 KiB.
inline constexpr std::size_t kMaxInlineFilterChars = 30000;

// One ffmpeg command line that burns the document's cues into a new file, and one plain-language
// line per operation. Cue windows are times of the source, so the cuts run last in each chain.
FfmpegCommand buildFfmpegCommand(const model::Project &project, const FfmpegOptions &options = {});

// A file name as FFmpeg must be given it to read or write exactly that file: a name that FFmpeg
// would take as an option ("-", "-y") or a protocol ("concat:a|b", "http://...", "file:x")
// gets the "file:" prefix, which FFmpeg strips before opening the file.
std::string ffmpegLiteralFileName(std::string_view name);

} // namespace veilcast::exporters
