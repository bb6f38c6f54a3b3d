#include "tools/veilcast-cli/cli.h"

#include "src/lib/file_io.h"
#include "src/lib/host_commands.h"

#include <cstdio>

namespace veilcast::cli {

Result<std::string> readTextFile(const std::string &path)
{
    // Documents are regular files of sane size: a FIFO, a device or a huge file is refused at once.
    auto text = host::read_whole_file(path, host::kMaxDocumentBytes);
    if (!text)
        return fail("Cannot read " + path + ": " + text.error());
    return text;
}

int usageError(const std::string &message)
{
    std::fprintf(stderr, "%s\nRun 'veilcast-cli --help' for the commands.\n", message.c_str());
    return 2;
}

int failure(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace veilcast::cli
