#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/overlays/subtitlestyle.h"

#include <map>
#include <string>
#include <vector>

namespace veilcast::workspace {

// The session's settings; held while the studio runs, never stored.
struct StudioSettings
{
    bool autoSkip = true;
    // The family filter: a category switched off suspends its cues in playback and pictures
    // (they stay in the document and in every export).
    std::map<std::string, bool> enabledCategories
        = {{"profanity", true},     {"violence", true}, {"nudity", true},  {"gore", true},
           {"sensitive_pii", true}, {"filler", true},   {"spoiler", true}, {"custom", true}};
    std::string mode = "movie"; // "studio", "movie" or "player"
    double defaultBlurRadius = model::kDefaultBlurRadius;
    double defaultPixelBlock = model::kDefaultPixelBlockSize;
    double bleepVolume = 0.3;
    playback::SubtitleStyle subtitleStyle;
};

// The plan options the family filter gives.
inline model::PlanOptions planOptions(const StudioSettings &settings)
{
    model::PlanOptions options;
    for (const auto &[category, enabled] : settings.enabledCategories)
        if (!enabled)
            options.suspendedCategories.push_back(category);
    return options;
}

} // namespace veilcast::workspace
