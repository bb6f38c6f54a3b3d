/*
 * Builds the synchroniser's edits, each taking the current lines by reference and returning a new
 * list. Shifting and retiming results pass through keepInsideFilm before being paired with the
 * banner text; line edits add, replace or delete by id, and the censor edit scans the lines
 * written as SRT.
 */
#include "ui/subtitles/core/syncedits.h"

#include "ui/subtitles/core/profanity.h"
#include "ui/subtitles/core/srtformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veilcast::subtitles {

namespace {

std::string signedMs(int amountMs)
{
    // Only positive amounts get "+"; to_string already gives negatives their "-", and zero prints
    // "0".
    return (amountMs > 0 ? "+" : "") + std::to_string(amountMs);
}

} // namespace

std::string secondsText(double ms)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", ms / 1000.0);
    return text;
}

SubtitleList keepInsideFilm(SubtitleList lines, double filmMs)
{
    for (SubtitleCue &line : lines) {
        if (filmMs > 0 && line.endMs > filmMs)
            line.endMs = filmMs;
        if (line.endMs <= line.startMs)
            line.startMs = std::max(0.0, line.endMs - 100);
        if (line.endMs <= line.startMs)
            line.endMs = line.startMs + 100;
    }
    return lines;
}

std::optional<SyncEdit> snapToPlayhead(const SubtitleList &lines, const std::string &selectedId,
                                       double playheadMs, double filmMs)
{
    const auto selected = std::find_if(lines.begin(), lines.end(),
                                       [&](const SubtitleCue &line) { return line.id == selectedId; });
    if (selected == lines.end())
        return std::nullopt;
    // Example: start 12000, playhead 10500 gives -1500, shown as "-1.50s"; the minus comes from
    // secondsText.
    const double offset = playheadMs - selected->startMs;
    return SyncEdit{keepInsideFilm(shiftSubtitles(lines, offset), filmMs),
                    "Shifted all subtitles by " + std::string(offset > 0 ? "+" : "") + secondsText(offset)
                        + "s to match playhead!"};
}

SyncEdit nudgeSubtitles(const SubtitleList &lines, int amountMs, double filmMs)
{
    return {keepInsideFilm(shiftSubtitles(lines, amountMs), filmMs),
            "Nudged subtitles by " + signedMs(amountMs) + "ms"};
}

int leadingInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    long long value = 0;
    bool digits = false;
    // Amounts beyond a day are no nudge anyone types; the cap keeps the sum in range.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        digits = true;
        // The cap applies at each digit, so any run of digits stays within an int. Examples: "
        // -250ms" gives -250; "-" or "abc" gives 0.
        value = std::min<long long>(value * 10 + (text[at] - '0'), 86'400'000);
    }
    if (!digits)
        return 0;
    return static_cast<int>(negative ? -value : value);
}

SyncEdit applyDriftFix(const SubtitleList &lines, RetimeAnchor first, RetimeAnchor second, double filmMs)
{
    return {keepInsideFilm(retimeTwoPoint(lines, first, second), filmMs),
            "2-point drift calibration applied successfully!"};
}

SyncEdit applyFrameRate(const SubtitleList &lines, const FrameRateConversion &conversion, double filmMs)
{
    return {keepInsideFilm(retimeFrameRate(lines, conversion.fromFps, conversion.toFps), filmMs),
            "Re-timed subtitles for " + conversion.label + " fps"};
}

AddedLine addLineAtPlayhead(const SubtitleList &lines, double playheadMs, std::int64_t nowMs, double filmMs)
{
    // A negative playhead counts as 0, and both times are rounded before the film clamp.
    SubtitleCue line{"sub-" + std::to_string(nowMs), std::round(std::max(0.0, playheadMs)),
                     std::round(std::max(0.0, playheadMs) + 3000), "New subtitle dialogue line"};
    line = keepInsideFilm({line}, filmMs).front();
    SubtitleList next = lines;
    next.push_back(line);
    // Stable and run after push_back, so the new line follows lines with the same start; an
    // unsorted list also comes back sorted.
    std::stable_sort(next.begin(), next.end(),
                     [](const SubtitleCue &a, const SubtitleCue &b) { return a.startMs < b.startMs; });
    return {std::move(next), line.id};
}

SubtitleList withLineText(const SubtitleList &lines, const std::string &id, std::string text)
{
    SubtitleList next = lines;
    // Every line with that id is changed, not just the first.
    for (SubtitleCue &line : next)
        if (line.id == id)
            line.text = text;
    return next;
}

DeletedLine deleteLine(const SubtitleList &lines, const std::string &id,
                       const std::optional<std::string> &selectedId)
{
    DeletedLine result{lines, selectedId};
    std::erase_if(result.lines, [&](const SubtitleCue &line) { return line.id == id; });
    // Every line with the id is removed; when it was selected, the first remaining line is
    // selected, or none when the list is empty.
    if (selectedId == id)
        result.selectedId = result.lines.empty() ? std::nullopt : std::optional(result.lines.front().id);
    return result;
}

std::string anchorChoiceText(std::size_t index, std::string_view text)
{
    // Sixteen characters, not bytes: a cut inside a character would show as a broken glyph.
    std::size_t end = 0;
    for (int characters = 0; end < text.size() && characters < 16; ++characters) {
        ++end;
        // Bytes 10xxxxxx continue a UTF-8 character, so each step takes a lead byte and its
        // continuations. "..." is added even to shorter texts.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return "Line " + std::to_string(index + 1) + ": \"" + std::string(text.substr(0, end)) + "...\"";
}

SubtitleCensor censorFromSubtitles(const SubtitleList &lines, std::int64_t nowMs)
{
    // The scan runs over the written SRT, so block numbers and timing lines are scanned along with
    // the text.
    const std::vector<ProfanityHit> hits = scanProfanity(writeSrt(lines));
    if (hits.empty())
        return {{}, "No profanity found in current subtitles."};
    std::vector<model::Cue> cues = profanityHitsToCues(hits, "bleep", nowMs);
    std::string message = "Created " + std::to_string(cues.size()) + " audio bleep cues from subtitles!";
    return {std::move(cues), std::move(message)};
}

} // namespace veilcast::subtitles
