#include "ui/subtitles/core/medianames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Splits the input at NUL bytes: a video name, then the file names to match against it. Every
// match must name a file of the list and score within 0..100.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace veilcast::subtitles;
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            names.emplace_back();
        else
            names.back().push_back(static_cast<char>(data[i]));
    }
    const std::string video = names.front();
    const std::vector<std::string> files(names.begin() + 1, names.end());
    (void)parseVideoName(video);
    for (const std::string &file : files)
        (void)parseSubtitleName(file);
    for (const SubtitleMatch &match : matchSubtitles(video, files, 0)) {
        if (match.item >= files.size() || match.filename != files[match.item] || match.score < 0
            || match.score > 100)
            __builtin_trap();
    }
    return 0;
}
