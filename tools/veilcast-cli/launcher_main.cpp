// veilcast-cli: hands the command line to the executable of its command without loading any
// library of its own, so `veilcast-cli peaks` or `frame` costs no more to start than the decoding
// companion alone (the core would load Qt Core and ICU first only to hand them on).
#include "tools/veilcast-cli/companion.h"

int main(int argc, char **argv)
{
    return veilcast::cli::execCompanion(veilcast::cli::companionFor(argc > 1 ? argv[1] : nullptr), argv);
}
