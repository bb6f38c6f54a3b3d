#pragma once

#include "ui/model/cue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veilcast::subtitles {

// A list word found in one subtitle line; the times are the whole line's.
struct ProfanityHit
{
    std::string word;
    double startMs = 0;
    double endMs = 0;
    double confidence = 0.95;

    bool operator==(const ProfanityHit &) const = default;
};

// In this order, which is also the order of the findings within one line.
const std::vector<std::string> &defaultProfanityWords();

// The scanner's sample transcript: four lines, two of them profane, written as SRT.
std::string profanitySampleSrt();

// Finds, per SRT block, each list word that begins a word of the block's text (ASCII word
// characters, letter case ignored); a word counts once per block however often it occurs.
std::vector<ProfanityHit> scanProfanity(std::string_view srtText,
                                        const std::vector<std::string> &words = defaultProfanityWords());

// One audio cue per finding, covering its line widened by 50 ms before and 100 ms after. Ids are
// "auto-audio-<epoch milliseconds>-<i>"; the first form reads the clock for each cue.
std::vector<model::Cue> profanityHitsToCues(const std::vector<ProfanityHit> &hits,
                                            std::string_view action = "bleep");
std::vector<model::Cue> profanityHitsToCues(const std::vector<ProfanityHit> &hits, std::string_view action,
                                            std::int64_t nowMs);

} // namespace veilcast::subtitles
