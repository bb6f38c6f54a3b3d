#pragma once

#include "ui/model/cue.h"

#include <optional>
#include <string>
#include <vector>

// What the timeline's rows hold: the cues by what they do, the layers of the pro mode, and the
// texts of a cue's block.
namespace veilcast::timeline {

// Positions in the Project's cue list, in Project order. A cue may belong to two classes (an
// "audio" cue whose action is "blur" is both visual and audio), as the rows show it.
struct CueClasses
{
    std::vector<std::size_t> visual; // type "video", or an action other than mute, bleep, duck, skip
    std::vector<std::size_t> audio;  // type "audio", or action mute, bleep or duck
    std::vector<std::size_t> skip;   // type "skip", or action skip
};
CueClasses classifyCues(const std::vector<model::Cue> &cues);

enum class LayerClass { Visual, Audio, Skip };

struct Layer
{
    std::string id;
    std::string badge; // "L1", "A2", "S1"
    std::string title;
    std::size_t cueIndex = 0;
    std::size_t keyframeCount = 0;
    LayerClass layerClass = LayerClass::Visual;
};
// One layer per cue of each class: visual, then audio, then skip.
std::vector<Layer> buildLayers(const std::vector<model::Cue> &cues);

// The block's text: the label, or action + ": " + category without one.
std::string cueBlockText(const model::Cue &cue);
// "BLUR: nudity (3.0s)", " [LOCKED]" after it on a locked row.
std::string cueBlockTooltip(const model::Cue &cue, bool locked);
// What a screen reader says of a block: "Blur cue, blur: nudity, 00:12.000 to 00:15.000".
std::string cueAccessibleName(const model::Cue &cue);
// A subtitle block: the text between double quotes, and its tooltip.
std::string subtitleBlockText(const std::string &text);
std::string subtitleBlockTooltip(const std::string &text, double startMs, double endMs);
// "Keyframe at 12.50s (Click to seek)"
std::string keyframeTooltip(double keyframeMs);
// Where a keyframe's diamond sits in its block, in percent.
double keyframePercent(const model::Cue &cue, double keyframeMs);

// The row mode kept in the store: "pro" or, for anything else or nothing, "simple".
std::string rowModeFromStore(const std::optional<std::string> &stored);
inline constexpr const char *kRowModeKey = "veilcast_timeline_mode";

} // namespace veilcast::timeline
