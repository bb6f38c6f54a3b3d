/*
 * Builds the demonstration track as a fixed list of six lines, each given by an id, a start, an
 * end and its text.
 */
#include "ui/subtitles/core/demosubtitles.h"

namespace veilcast::subtitles {

SubtitleList demoSubtitles()
{
    // The times climb from one line to the next and no two lines overlap, so the list is already
    // in playback order.
    return {
        {"sub-demo-1", 2000, 6500, "HQ, we've arrived at the designated target sector."},
        {"sub-demo-2", 8500, 12500, "Hostile contact dead ahead! Engaging combat maneuvers!"},
        {"sub-demo-3", 16500, 18000, "Holy shit, they breached the secondary perimeter!"},
        {"sub-demo-4", 22000, 27500, "Look at the visual sensors on the starboard viewport."},
        {"sub-demo-5", 32000, 36000, "Identify the vehicle registration: 4920-8192-3021."},
        {"sub-demo-6", 38500, 42000, "Damn it, we need to extract immediately!"},
    };
}

} // namespace veilcast::subtitles
