#pragma once

#include "ui/model/censorplan.h"

#include <string>
#include <vector>

// The plain-language notes a render reports beside its output: what of the document or the
// source does not reach the output, so nothing is silently different from what the user expects.
namespace veilcast::render {

// What the render learns about its source before it starts.
struct SourceFacts
{
    double durationSeconds = 0; // 0 when the container does not say
    bool hasPicture = true;
    bool hasSound = true;
    int extraSoundTracks = 0; // sound streams besides the main one
    int subtitleStreams = 0;
    int otherStreams = 0; // data, attachments, further pictures
};

// Notes known before the render: cues after the film's end, cues of a kind the film has no
// stream for, streams left out of the output.
std::vector<std::string> notesBeforeRender(const model::CensorPlan &plan, const SourceFacts &facts);

// The source's streams stopped before the length its container states.
std::string endedEarlyNote(double endedAtSeconds, double statedSeconds);

// Packets the decoder could not read (a damaged source); their pictures or sound are missing.
std::string damagedPacketsNote(long packets);

// Seconds with three decimals: "12.345 s".
std::string secondsText(double seconds);

} // namespace veilcast::render
