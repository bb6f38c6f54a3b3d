// veilcast-cli-media: the media commands of veilcast-cli, which hands them over to this program so
// that only they pay for loading the media libraries.
#include "tools/veilcast-cli/cli.h"

using namespace veilcast;

namespace {

// clang-format off
constexpr cli::NamedCommand kMediaCommands[] = {
    {"demo", cli::runDemo},
    {"play", cli::runPlay},
    {"render-frame", cli::runRenderFrame},
    {"render", cli::runRender},
    {"cuts", cli::runCuts},
    {"track", cli::runTrack},
};
// clang-format on

} // namespace

int main(int argc, char **argv)
{
    return cli::runNamedCommand(kMediaCommands, argc, argv);
}
