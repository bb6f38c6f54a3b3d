#include "ui/playback/overlays/subtitlemarkup.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any subtitle line: the markup reader returns items, never more text than it was given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    std::size_t shown = 0;
    for (const auto &item : veilcast::playback::renderSubtitleMarkup(line))
        shown += item.text.size();
    if (shown > size)
        __builtin_trap();
    return 0;
}
