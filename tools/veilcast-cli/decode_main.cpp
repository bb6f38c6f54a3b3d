// veilcast-cli-decode: the decoding commands of veilcast-cli (frame, peaks), which hands them to
// this program so that they load only the decoding libraries (no Qt Gui, SDL, filters or the
// demo encoder): from a cold start they cost little more than the decode itself.
#include "tools/veilcast-cli/cli.h"

using namespace veilcast;

namespace {

// clang-format off
constexpr cli::NamedCommand kDecodeCommands[] = {
    {"frame", cli::runFrame},
    {"peaks", cli::runPeaks},
};
// clang-format on

} // namespace

int main(int argc, char **argv)
{
    return cli::runNamedCommand(kDecodeCommands, argc, argv);
}
