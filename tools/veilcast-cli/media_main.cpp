// veilcast-cli-media: the media commands of veilcast-cli, which hands them over to this program so
// that only they pay for loading the media libraries.
#include "tools/veilcast-cli/cli.h"

#include <string_view>

using namespace veilcast;

namespace {

struct MediaCommand
{
    const char *name;
    int (*run)(const cli::Args &);
};

// clang-format off
constexpr MediaCommand kMediaCommands[] = {
    {"frame", cli::runFrame},
    {"demo", cli::runDemo},
    {"play", cli::runPlay},
    {"peaks", cli::runPeaks},
    {"render-frame", cli::runRenderFrame},
    {"render", cli::runRender},
    {"cuts", cli::runCuts},
    {"track", cli::runTrack},
};
// clang-format on

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return cli::usageError("No command given.");
    std::string_view name = argv[1];
    cli::Args args(argv + 2, argv + argc);
    for (const auto &command : kMediaCommands) {
        if (name == command.name)
            return command.run(args);
    }
    return cli::usageError("Unknown command: " + std::string(name));
}
