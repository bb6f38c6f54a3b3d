/*
 * Scans SRT text block by block for list words and turns the findings into audio cues.
 * scanProfanity finds a block's timing line and joins the lines after it with spaces. It
 * lower-cases that text in ASCII and tests each list word with beginsAWord. The two
 * profanityHitsToCues forms both go through makeCues and differ only in where the id's time stamp
 * comes from.
 */
#include "ui/subtitles/core/profanity.h"

#include "ui/model/text.h"
#include "ui/subtitles/core/clock.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/textblocks.h"

#include <algorithm>

namespace veilcast::subtitles {

namespace {

// True when `word` occurs in `text` with no word character right before it.
bool beginsAWord(std::string_view text, std::string_view word)
{
    // An empty word would match at every position, so it never counts.
    if (word.empty())
        return false;
    // The caller has already lower-cased `text`; the word is lowered here character by character,
    // so list words may carry capitals.
    const auto matchesAt = [&](std::size_t at) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (text[at + i] != text::asciiLower(word[i]))
                return false;
        }
        return true;
    };
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        // Only the start is checked, so "hellish" holds "hell" but "shell" does not, since 's' is
        // a word character.
        if ((at == 0 || !text::isAsciiWordCharacter(text[at - 1])) && matchesAt(at))
            return true;
    }
    return false;
}

std::vector<model::Cue> makeCues(const std::vector<ProfanityHit> &hits, std::string_view action,
                                 const std::int64_t *fixedNowMs)
{
    std::vector<model::Cue> cues;
    cues.reserve(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const ProfanityHit &hit = hits[i];
        // With no fixed time the clock is read per cue, so one call's ids may carry different
        // stamps; `i` keeps them distinct within the call.
        const std::int64_t now = fixedNowMs ? *fixedNowMs : epochMs();
        model::Cue cue = model::Cue::make("auto-audio-" + std::to_string(now) + "-" + std::to_string(i),
                                          "audio", std::string(action), std::max(0.0, hit.startMs - 50),
                                          hit.endMs + 100, "profanity", "medium");
        cue.setLabel("Profanity detected: \"" + hit.word + "\"")
            .setReason("Automated speech scan detected keyword \"" + hit.word + "\"")
            .setEnabled(true);
        cues.push_back(std::move(cue));
    }
    return cues;
}

} // namespace

const std::vector<std::string> &defaultProfanityWords()
{
    // Built once on first use; the returned reference stays valid for the program's run.
    static const std::vector<std::string> words{"damn",  "hell",    "crap",    "shit", "fuck",
                                                "bitch", "asshole", "bastard", "piss"};
    return words;
}

std::string profanitySampleSrt()
{
    return writeSrt({
        {"sample-1", 4100, 7300, "Get down! He has a gun!"},
        {"sample-2", 16500, 17800, "Holy shit, that was close!"},
        {"sample-3", 23000, 26000, "Run to the car right now!"},
        {"sample-4", 38500, 40000, "Damn it, the engine won't start!"},
    });
}

std::vector<ProfanityHit> scanProfanity(std::string_view srtText, const std::vector<std::string> &words)
{
    std::vector<ProfanityHit> hits;
    // Line breaks as the reader takes them (a lone CR too), so a file scans as it reads.
    BlockReader reader(srtText, LineBreaks::CrAndLf);
    std::vector<std::string_view> lines;
    std::string text;
    while (reader.next(lines)) {
        // A block needs at least a timing line and one text line.
        if (lines.size() < 2)
            continue;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The timing line is searched for rather than assumed first, since an index line
            // usually comes before it.
            const auto timing = findTimingLine(lines[i]);
            if (!timing)
                continue;
            text.clear();
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (j != i + 1)
                    text.push_back(' ');
                text.append(lines[j]);
            }
            std::transform(text.begin(), text.end(), text.begin(),
                           [](char c) { return text::asciiLower(c); });
            for (const auto &word : words) {
                if (beginsAWord(text, word))
                    hits.push_back({word, timing->startMs, timing->endMs, 0.95});
            }
            // Only the block's first timing line counts; every line after it was already taken as
            // text.
            break;
        }
    }
    return hits;
}

std::vector<model::Cue> profanityHitsToCues(const std::vector<ProfanityHit> &hits, std::string_view action)
{
    // A null time tells makeCues to read the clock.
    return makeCues(hits, action, nullptr);
}

std::vector<model::Cue> profanityHitsToCues(const std::vector<ProfanityHit> &hits, std::string_view action,
                                            std::int64_t nowMs)
{
    return makeCues(hits, action, &nowMs);
}

} // namespace veilcast::subtitles
