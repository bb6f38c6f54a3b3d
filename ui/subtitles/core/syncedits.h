#pragma once

#include "ui/model/cue.h"
#include "ui/subtitles/core/retime.h"
#include "ui/subtitles/core/subtitlecue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The synchroniser's edits of the active lines, each giving the whole new list and the words the
// window's banner shows. Every result keeps its times valid: each line ends after it starts and,
// once the film's length is known (above 0), inside the film.
namespace veilcast::subtitles {

struct SyncEdit
{
    SubtitleList lines;
    std::string message;
};

// Milliseconds as seconds with two decimals: 2345.6 → "2.35".
std::string secondsText(double ms);

// Every line shifted so the selected line starts at the playhead; none without that line.
std::optional<SyncEdit> snapToPlayhead(const SubtitleList &lines, const std::string &selectedId,
                                       double playheadMs, double filmMs);
// Every line shifted by a whole number of milliseconds ("Nudged subtitles by +100ms").
SyncEdit nudgeSubtitles(const SubtitleList &lines, int amountMs, double filmMs);
// The shift field's amount: the integer its text begins with, else 0.
int leadingInteger(std::string_view text);
// The two-point drift correction, whatever its guards decided.
SyncEdit applyDriftFix(const SubtitleList &lines, RetimeAnchor first, RetimeAnchor second, double filmMs);
// A one-click frame-rate re-timing ("Re-timed subtitles from 23.976 to 25 fps").
SyncEdit applyFrameRate(const SubtitleList &lines, const FrameRateConversion &conversion, double filmMs);

// A three-second "New subtitle dialogue line" at the playhead, placed by start time after the
// lines that start at the same time; its id is "sub-<now>".
struct AddedLine
{
    SubtitleList lines;
    std::string id;
};
AddedLine addLineAtPlayhead(const SubtitleList &lines, double playheadMs, std::int64_t nowMs, double filmMs);

// The line's text replaced; every other line as it was.
SubtitleList withLineText(const SubtitleList &lines, const std::string &id, std::string text);
// The list without the line, and what is selected after: the first remaining line when the deleted
// one was selected, else the selection as it was.
struct DeletedLine
{
    SubtitleList lines;
    std::optional<std::string> selectedId;
};
DeletedLine deleteLine(const SubtitleList &lines, const std::string &id,
                       const std::optional<std::string> &selectedId);

// An anchor choice: "Line <i>: "<the first 16 characters>..."", i from 1.
std::string anchorChoiceText(std::size_t index, std::string_view text);

// "Censor from Subtitles": bleep cues for every line with a listed word, and the banner's words.
struct SubtitleCensor
{
    std::vector<model::Cue> cues;
    std::string message;
};
SubtitleCensor censorFromSubtitles(const SubtitleList &lines, std::int64_t nowMs);

// Every line kept inside a film of `filmMs` (when above 0), ending after it starts.
SubtitleList keepInsideFilm(SubtitleList lines, double filmMs);

} // namespace veilcast::subtitles
