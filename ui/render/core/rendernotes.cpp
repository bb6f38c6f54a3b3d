/*
 * Builds the plain-language notes a render reports: cues that cannot act (they start past the
 * film's end, or no stream of their kind exists), streams left out, an early end and undecodable
 * packets. Counts pass through counted so that the singular and plural wording follows the number.
 */
#include "ui/render/core/rendernotes.h"

#include <cstdio>

namespace veilcast::render {

namespace {

// Both the count and the noun or verb phrase follow the number: counted(1, "cue starts", "cues
// start") gives "1 cue starts", and a count of 2 gives "2 cues start".
std::string counted(long count, const std::string &one, const std::string &many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Only cues whose applies() is true are counted, so cues that do not apply never raise a note.
long appliedCuesOf(const model::CensorPlan &plan, model::CueKind kind)
{
    long count = 0;
    for (const model::PlannedCue &cue : plan.cues())
        count += cue.applies() && cue.kind == kind ? 1 : 0;
    return count;
}

} // namespace

std::string secondsText(double seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

std::vector<std::string> notesBeforeRender(const model::CensorPlan &plan, const SourceFacts &facts)
{
    std::vector<std::string> notes;
    // A duration of 0 means the length is unknown, so the past-the-end check is skipped rather
    // than flagging every cue.
    if (facts.durationSeconds > 0) {
        const model::MediaUs end = model::mediaUsFromMs(facts.durationSeconds * 1000);
        long beyond = 0;
        // The comparison is strict, so a cue starting exactly at the end is not counted.
        for (const model::PlannedCue &cue : plan.cues())
            beyond += cue.applies() && cue.start > end ? 1 : 0;
        if (beyond > 0)
            notes.push_back(counted(beyond, "cue starts", "cues start") + " after the film's end ("
                            + secondsText(facts.durationSeconds) + ") and " + (beyond == 1 ? "has" : "have")
                            + " no effect.");
    }
    if (!facts.hasSound) {
        const long audio = appliedCuesOf(plan, model::CueKind::Audio);
        if (audio > 0)
            notes.push_back("The film has no sound: " + counted(audio, "audio cue has", "audio cues have")
                            + " nothing to act on.");
    }
    if (!facts.hasPicture) {
        // This note is added whenever the film has no picture. The video cue count is appended
        // only when it is above zero.
        std::string note = "The film has no picture, so the output holds its sound only";
        const long video = appliedCuesOf(plan, model::CueKind::Video);
        if (video > 0)
            note += "; " + counted(video, "video cue has", "video cues have") + " nothing to act on";
        notes.push_back(note + ".");
    }
    std::vector<std::string> left;
    if (facts.extraSoundTracks > 0)
        left.push_back(counted(facts.extraSoundTracks, "further sound track", "further sound tracks"));
    if (facts.subtitleStreams > 0)
        left.push_back(counted(facts.subtitleStreams, "subtitle stream", "subtitle streams"));
    if (facts.otherStreams > 0)
        left.push_back(counted(facts.otherStreams, "other stream", "other streams"));
    if (!left.empty()) {
        std::string list;
        // The first item gets no separator, the last gets " and ", and the rest get ", ": three
        // items read "a, b and c".
        for (std::size_t i = 0; i < left.size(); ++i)
            list += (i == 0 ? "" : i + 1 == left.size() ? " and " : ", ") + left[i];
        notes.push_back("Left out of the output: " + list
                        + " (only the main picture and sound are rendered).");
    }
    return notes;
}

std::string endedEarlyNote(double endedAtSeconds, double statedSeconds)
{
    return "The film ends at " + secondsText(endedAtSeconds) + ", before its stated length of "
           + secondsText(statedSeconds) + "; the output stops there.";
}

std::string damagedPacketsNote(long packets)
{
    return counted(packets, "damaged packet", "damaged packets") + " of the film could not be decoded; what "
           + (packets == 1 ? "it" : "they") + " held is missing from the output.";
}

} // namespace veilcast::render
