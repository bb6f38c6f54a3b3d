#pragma once

#include <optional>
#include <string>

// The in and out points on the timeline: the range bar and where a cue added from a header menu
// goes.
namespace veilcast::timeline {

// Both points present and more than 100 ms apart.
bool isValidRange(std::optional<double> inMs, std::optional<double> outMs);

struct AddedCueSpan
{
    double startMs = 0;
    double endMs = 0;
    bool clearsPoints = false; // the range was used: clear both points afterwards
};

// A cue of `kind` ("blur", "bleep", "skip") added from the timeline: the marked range when there is
// one, else from the playhead for 4 s (a skip) or 2 s, never past the media.
AddedCueSpan addedCueSpan(const std::string &kind, std::optional<double> inMs, std::optional<double> outMs,
                          double playheadMs, double effectiveDurationMs);

// "Range 3.0s:"
std::string rangeBarText(double inMs, double outMs);

} // namespace veilcast::timeline
