#pragma once

// The command-line tool is a family of executables side by side: a launcher that links nothing, the
// core (documents, subtitles, exports), the light decoding companion (frame, peaks) and the media
// companion (everything else that needs FFmpeg, SDL or Qt Gui). Each loads only its own libraries.
namespace veilcast::cli {

// Whether `command` runs in the light decoding companion (frame, peaks).
bool isDecodingCommand(const char *command);

// The executable that runs `command` when the launcher hands it on.
const char *companionFor(const char *command);

// Replaces this process with `companion`, found beside this executable, keeping the command line.
// Returns only on failure, with the exit status after printing why.
int execCompanion(const char *companion, char **argv);

} // namespace veilcast::cli
