#include "tools/veilcast-cli/cli.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace veilcast::cli {

Result<std::string> readTextFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("Cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return fail("Cannot read " + path);
    return content.str();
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
