#include "tests/fuzz/subtitles_fuzz.h"

// WebVTT text through the reader, the re-timing, the writers and the profanity scan.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    veilcast::fuzz::exerciseSubtitles(
        data, size, [](const std::string &text) { return veilcast::subtitles::parseVtt(text, 0); });
    return 0;
}
