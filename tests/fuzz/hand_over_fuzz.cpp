#include "src/lib/single_instance.h"

#include <cstddef>
#include <cstdint>

// A line a second start (or anyone who can reach the socket) sends: decoded or refused, and what
// is decoded encodes back to one line that decodes the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace veilcast::host;
    const QByteArray line
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    HandOver start;
    if (!decodeHandOver(line, start))
        return 0;
    const QByteArray again = encodeHandOver(start);
    HandOver back;
    if (again.count('\n') != 1 || !again.endsWith('\n') || !decodeHandOver(again.chopped(1), back)
        || back.workingDirectory != start.workingDirectory || back.arguments != start.arguments)
        __builtin_trap();
    return 0;
}
