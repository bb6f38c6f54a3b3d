#pragma once

#include "ui/subtitles/core/profanity.h"
#include "ui/subtitles/core/retime.h"
#include "ui/subtitles/core/srtformat.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace veilcast::fuzz {

// Reads a subtitle text with the given reader, then shifts, re-times, writes and scans it with
// numbers taken from the input's first bytes: every step must take any list a reader makes.
template<typename Reader> void exerciseSubtitles(const std::uint8_t *data, std::size_t size, Reader read)
{
    FuzzedDataProvider input(data, size);
    const double shift = input.ConsumeFloatingPoint<double>();
    const subtitles::RetimeAnchor a{input.ConsumeIntegralInRange<int>(-2, 64),
                                    input.ConsumeFloatingPoint<double>()};
    const subtitles::RetimeAnchor b{input.ConsumeIntegralInRange<int>(-2, 64),
                                    input.ConsumeFloatingPoint<double>()};
    const std::string text = input.ConsumeRemainingBytesAsString();

    const subtitles::SubtitleList cues = read(text);
    const subtitles::SubtitleList shifted = subtitles::shiftSubtitles(cues, shift);
    const subtitles::SubtitleList retimed = subtitles::retimeTwoPoint(cues, a, b);
    for (const auto *list : {&cues, &shifted, &retimed}) {
        const std::string srt = subtitles::writeSrt(*list);
        (void)subtitles::parseSrt(srt, 0);
        (void)subtitles::parseVtt(subtitles::writeVtt(*list), 0);
    }
    (void)subtitles::profanityHitsToCues(subtitles::scanProfanity(text), "bleep", 0);
}

} // namespace veilcast::fuzz
