#pragma once

#include "ui/playback/overlays/subtitlestyle.h"

#include <string>

namespace veilcast::workspace {

// The session's settings; held while the studio runs, never stored.
struct StudioSettings
{
    bool autoSkip = true;
    std::string mode = "movie"; // "studio", "movie" or "player"
    double defaultBlurRadius = 24;
    double defaultPixelBlock = 16;
    double bleepVolume = 0.3;
    playback::SubtitleStyle subtitleStyle;
};

} // namespace veilcast::workspace
