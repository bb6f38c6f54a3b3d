#pragma once

#include "ui/model/cue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The edits the assistants make to a document: plain values in, new values out.
namespace veilcast::assist {

struct Shot
{
    double startMs = 0;
    double endMs = 0;
};

// The shot the time lies in: from the last cut at or before it (or the start) to the next cut after
// it (or the end of the film).
Shot shotAround(const std::vector<double> &cutsMs, double durationMs, double timeMs);

// The cue stretched over the shot around `playheadMs` (never narrowed: a cue reaching past the shot
// keeps its own edge), or nothing when it would not change.
std::optional<model::Cue> widenedToShot(const model::Cue &cue, const std::vector<double> &cutsMs,
                                        double durationMs, double playheadMs);

// The cue with the tracked keyframes in place of its own inside the tracked stretch; its keyframes
// outside the stretch stay.
model::Cue withTrackedKeyframes(const model::Cue &cue, const std::vector<model::Keyframe> &tracked);

// The stored form of a file's cuts, kept with the file's size and modification time so a changed
// file is scanned again.
std::string shotCutsRecord(std::int64_t sizeBytes, std::int64_t modifiedMs,
                           const std::vector<double> &cutsMs);
// The cuts of a stored record when it was made for a file of this size and time, else nothing.
std::optional<std::vector<double>> shotCutsFromRecord(const std::string &record, std::int64_t sizeBytes,
                                                      std::int64_t modifiedMs);

// The files whose cuts are kept, most recently opened first, stored as one record of their own so
// the store does not grow with every film ever opened (the store is read whole at start-up).
struct ShotCutsIndex
{
    std::string record;                 // the index to store
    std::vector<std::string> forgotten; // the keys whose records go
};
// The index `record` (none or unreadable: empty) with `key` put first and at most `keep` kept.
ShotCutsIndex touchShotCutsIndex(const std::optional<std::string> &record, const std::string &key,
                                 std::size_t keep);

} // namespace veilcast::assist
