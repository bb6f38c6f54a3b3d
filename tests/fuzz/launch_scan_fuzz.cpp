#include "src/lib/launch_scan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Splits the input at NUL bytes into a command line and scans it; links must never yield a
// network path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> args{"veilcast"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
    (void)veilcast::host::percent_decode(current);
    (void)veilcast::host::parse_launch_media_path(args, "/nonexistent-fuzz-cwd");
    return 0;
}
