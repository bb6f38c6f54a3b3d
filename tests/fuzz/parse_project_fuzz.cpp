#include "ui/model/document.h"

#include <cstddef>
#include <cstdint>

// Any text either fails cleanly or yields a document whose text parses back to the same document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace veilcast::model;
    auto parsed = parseProject(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!parsed)
        return 0;
    for (const auto &cue : parsed->cues()) {
        (void)cue.box();
        (void)cue.keyframes();
        (void)cue.params();
    }
    std::string text = serializeProject(*parsed);
    auto again = parseProject(text);
    if (!again || serializeProject(*again) != text)
        __builtin_trap();
    return 0;
}
