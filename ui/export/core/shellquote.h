#pragma once

#include <string>
#include <string_view>

namespace veilcast::exporters {

// The shell the user pastes a generated command into.
enum class ShellFlavor { Posix, PowerShell };

// The shell of the platform the studio runs on: PowerShell on Windows, a POSIX shell elsewhere.
ShellFlavor nativeShell();

// A file name as one shell word. Names of ordinary characters (letters, digits, blank and
// "._-()[],+@") keep the plain double quotes users expect; any other name is single-quoted so
// the shell passes every character through literally, whatever it holds.
std::string quoteFileName(std::string_view name, ShellFlavor shell);

// A bare option value (a codec name): written as is when it is a plain word, quoted otherwise.
std::string quoteWord(std::string_view word, ShellFlavor shell);

} // namespace veilcast::exporters
