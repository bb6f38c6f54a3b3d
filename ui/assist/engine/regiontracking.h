#pragma once

#include "ui/assist/core/trackkeyframes.h"
#include "ui/assist/core/trackrequest.h"
#include "ui/model/result.h"

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace veilcast::assist {

struct TrackOptions
{
    KeyframeSpacing spacing;
    int threads = 1;
    // Pictures are followed at this longest side at most: the tracker's cost grows with the picture,
    // its accuracy hardly (a 5 % error of a 1080p frame is still 32 pixels at 640).
    int trackingSide = 640;
    // The time part of the keyframe ids ("kf-STAMP-N"); the wall clock when empty.
    std::string stamp;
    // Hears the share of the stretch done (0..1) now and then, on the tracking thread.
    std::function<void(double)> progress;
};

struct TrackResult
{
    std::vector<model::Keyframe> keyframes;
    std::vector<TrackedBox> path; // the region on every picture followed, in the order followed
    // Empty when the whole stretch was followed; else why and where tracking stopped.
    std::string note;
};

// Follows the region `box` (source pixels) of the picture shown at `atMs` until `toMs` (backward
// when earlier), decoding through the studio's engine, and returns its keyframes. Fails with the
// message to show on bad input (see checkTrackRequest), a file without pictures, a missing OpenCV,
// and with kCancelled when stopped.
Result<TrackResult> trackRegion(const std::string &path, const PixelBox &box, double atMs, double toMs,
                                std::stop_token stop = {}, const TrackOptions &options = {});

// The same for a box normalised to the frame (a cue's region).
Result<TrackResult> trackNormalisedRegion(const std::string &path, const model::MaskBox &box, double atMs,
                                          double toMs, std::stop_token stop = {},
                                          const TrackOptions &options = {});

// The note for a run that stopped early at `timeMs` because of `reason`.
std::string trackingStoppedNote(double timeMs, const std::string &reason);

} // namespace veilcast::assist
