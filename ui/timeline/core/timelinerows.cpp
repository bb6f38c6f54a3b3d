/*
 * Sorts cues into visual, audio and skip classes by type and action, and turns them into pro-mode
 * layers and the texts a cue or subtitle block shows. classifyCues is the shared base: buildLayers
 * and the layout's simple rows both read its position lists. A layer's badge number is therefore
 * its rank within its class, not its place in the Project. The remaining functions build labels,
 * tooltips, accessible names and keyframe positions from a cue's fields.
 */
#include "ui/timeline/core/timelinerows.h"

#include "ui/export/core/numberformat.h"
#include "ui/model/text.h"
#include "ui/subtitles/core/timecode.h"

#include <algorithm>

namespace veilcast::timeline {

namespace {

bool isAudioAction(const std::string &action)
{
    return action == "mute" || action == "bleep" || action == "duck";
}

} // namespace

CueClasses classifyCues(const std::vector<model::Cue> &cues)
{
    CueClasses classes;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const std::string type = cues[i].type(), action = cues[i].action();
        // A cue whose action is not an audio action or skip counts as visual, so an "audio" cue
        // with action "blur" lands in both visual and audio, and a "skip" cue with action "blur"
        // in both visual and skip.
        if (type == "video" || (!isAudioAction(action) && action != "skip"))
            classes.visual.push_back(i);
        if (type == "audio" || isAudioAction(action))
            classes.audio.push_back(i);
        if (type == "skip" || action == "skip")
            classes.skip.push_back(i);
    }
    return classes;
}

std::vector<Layer> buildLayers(const std::vector<model::Cue> &cues)
{
    const CueClasses classes = classifyCues(cues);
    std::vector<Layer> layers;
    // Badges count from 1 within each class; e.g. the second visual cue is "L2" even if it is
    // fifth in the Project.
    auto add = [&](const std::vector<std::size_t> &members, LayerClass layerClass, const char *prefix) {
        for (std::size_t position = 0; position < members.size(); ++position) {
            const model::Cue &cue = cues[members[position]];
            Layer layer;
            layer.id = cue.id();
            layer.badge = prefix + std::to_string(position + 1);
            layer.cueIndex = members[position];
            layer.layerClass = layerClass;
            const std::optional<std::string> label = cue.label();
            // An empty label is treated like a missing one, falling back to a title built from the
            // action or "Skip" and the category.
            if (label && !label->empty())
                layer.title = *label;
            else if (layerClass == LayerClass::Skip)
                layer.title = "Skip: " + cue.category();
            else
                layer.title = text::unicodeUpper(cue.action()) + ": " + cue.category();
            if (layerClass == LayerClass::Visual)
                layer.keyframeCount = cue.keyframes().size();
            else if (layerClass == LayerClass::Audio) {
                // Audio keyframes are read from the cue's JSON; a missing or non-array
                // "audioKeyframes" counts as none, and skip layers keep 0.
                const auto &json = cue.json();
                auto it = json.find("audioKeyframes");
                layer.keyframeCount = it != json.end() && it->is_array() ? it->size() : 0;
            }
            layers.push_back(std::move(layer));
        }
    };
    add(classes.visual, LayerClass::Visual, "L");
    add(classes.audio, LayerClass::Audio, "A");
    add(classes.skip, LayerClass::Skip, "S");
    return layers;
}

std::string cueBlockText(const model::Cue &cue)
{
    const std::optional<std::string> label = cue.label();
    // Unlike the tooltip and the layer title, this text keeps the action's case as stored.
    return label && !label->empty() ? *label : cue.action() + ": " + cue.category();
}

std::string cueBlockTooltip(const model::Cue &cue, bool locked)
{
    return text::unicodeUpper(cue.action()) + ": " + cue.category() + " ("
           + exporters::secondsFixed(cue.endMs() - cue.startMs(), 1) + "s)" + (locked ? " [LOCKED]" : "");
}

std::string cueAccessibleName(const model::Cue &cue)
{
    const std::string type = cue.type();
    // Only the first character of the type is upper-cased, so "video" gives "Video cue"; an empty
    // type gives plain "Cue".
    std::string kind = type.empty() ? "Cue" : text::unicodeUpper(type.substr(0, 1)) + type.substr(1) + " cue";
    return kind + ", " + cueBlockText(cue) + ", " + subtitles::formatVttTime(cue.startMs()) + " to "
           + subtitles::formatVttTime(cue.endMs());
}

std::string subtitleBlockText(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string subtitleBlockTooltip(const std::string &text, double startMs, double endMs)
{
    return "Subtitle: \"" + text + "\" (" + exporters::secondsFixed(endMs - startMs, 1) + "s)";
}

std::string keyframeTooltip(double keyframeMs)
{
    return "Keyframe at " + exporters::secondsFixed(keyframeMs, 2) + "s (Click to seek)";
}

double keyframePercent(const model::Cue &cue, double keyframeMs)
{
    // The 1 ms floor keeps a zero-length or inverted cue from dividing by zero; e.g. a cue 1000 to
    // 3000 with a keyframe at 1500 gives 25, and keyframes outside the cue clamp to 0 or 100.
    const double length = std::max(1.0, cue.endMs() - cue.startMs());
    return std::clamp((keyframeMs - cue.startMs()) / length * 100, 0.0, 100.0);
}

std::string rowModeFromStore(const std::optional<std::string> &stored)
{
    return stored && *stored == "pro" ? "pro" : "simple";
}

} // namespace veilcast::timeline
