/*
 * Reports, as plain lines, what an export format loses of the document. rulesFor gives each format
 * an ordered list of tests on a cue, each with the sentence describing its loss. exportLosses runs
 * every rule over the enabled cues and keeps a line, built by lossLine, only for rules that touch
 * at least one cue. lossFormatOf maps command-line names onto these format names, and
 * formatLossReport turns the lines into text.
 */
#include "ui/export/core/exportlosses.h"

#include <functional>

namespace veilcast::exporters {

namespace {

// How many cue names a line spells out before it only counts the rest.
constexpr std::size_t kNamedCues = 3;

std::string cueName(const model::Cue &cue)
{
    auto label = cue.label();
    // A cue is named by its label when it has a non-empty one, else by its id, in double quotes.
    return "\"" + (label && !label->empty() ? *label : cue.id()) + "\"";
}

// "<text> (1 cue: "a")" or "<text> (5 cues: "a", "b", "c" and 2 more)".
std::string lossLine(const std::string &text, const std::vector<const model::Cue *> &cues)
{
    std::string line = text + " (" + std::to_string(cues.size()) + (cues.size() == 1 ? " cue: " : " cues: ");
    // Only the first three touched cues are named, in document order; with four cues the line ends
    // "and 1 more".
    for (std::size_t i = 0; i < cues.size() && i < kNamedCues; ++i)
        line += (i ? ", " : "") + cueName(*cues[i]);
    if (cues.size() > kNamedCues)
        line += " and " + std::to_string(cues.size() - kNamedCues) + " more";
    return line + ")";
}

using Test = std::function<bool(const model::Cue &)>;

bool isType(const model::Cue &cue, const char *type)
{
    return cue.type() == type;
}

bool isVideoAction(const model::Cue &cue, const char *action)
{
    return isType(cue, "video") && cue.action() == action;
}

bool isAudioAction(const model::Cue &cue, const char *action)
{
    return isType(cue, "audio") && cue.action() == action;
}

bool masksRegion(const model::Cue &cue)
{
    // Only video cues with one of these three actions count as masking a region; other video
    // actions are never reported by the region rules.
    return isType(cue, "video")
           && (cue.action() == "blur" || cue.action() == "pixelate" || cue.action() == "blackout");
}

struct Rule
{
    Test applies;
    std::string text;
};

// The rules run in list order, so the report's lines come in that order. One cue can be touched by
// several rules: a keyframed blur, for example, appears under both the soft-mask and the moving
// rule.
std::vector<Rule> rulesFor(std::string_view format, bool cutSkips)
{
    const Test skip = [](const model::Cue &c) {
        return isType(c, "skip");
    };
    const Test audio = [](const model::Cue &c) {
        return isType(c, "audio");
    };
    const Test region = [](const model::Cue &c) {
        return masksRegion(c);
    };
    const Test bleep = [](const model::Cue &c) {
        return isAudioAction(c, "bleep");
    };
    const Test duck = [](const model::Cue &c) {
        return isAudioAction(c, "duck");
    };
    const Test softMask = [](const model::Cue &c) {
        return isVideoAction(c, "blur") || isVideoAction(c, "pixelate");
    };
    // Keyframes matter only on masking cues; a keyframed cue of another kind is not flagged.
    const Test moving = [](const model::Cue &c) {
        return masksRegion(c) && c.hasKeyframes();
    };
    // The region the studio masks for a cue without a box of its own is a default one; these
    // exports draw only a box the cue names.
    const Test boxless = [](const model::Cue &c) {
        return masksRegion(c) && !c.hasBox();
    };

    const std::string staticBox = "Keyframed motion is not followed: the region stays at the cue's own box";
    const std::string blackBox = "A blur or mosaic is drawn as a solid black box";
    const std::string bleepSilence = "A bleep is played as silence, without the tone";
    const std::string duckMute = "A duck silences the sound instead of lowering it";

    if (format == "ass_subs")
        return {
            {skip, "Skips are not applied: the scene plays, with a caption naming it"},
            {audio, "Mutes, bleeps and ducks are not applied: the sound plays, with a caption naming them"},
            {softMask, blackBox},
            {moving, staticBox},
            {boxless, "A region without a box of its own is not masked"}};
    if (format == "vlc_xspf")
        return {{audio, "Mutes, bleeps and ducks are not applied: a playlist can only leave scenes out"},
                {region, "Regions are not masked: a playlist cannot draw over the picture"}};
    if (format == "vlc_lua")
        return {{region, "Regions are not masked: VLC extensions cannot draw over the picture"},
                {bleep, bleepSilence},
                {duck, duckMute}};
    if (format == "mpv_ext")
        return {{bleep, bleepSilence},
                {duck, duckMute},
                {softMask, blackBox},
                {moving, staticBox},
                {boxless, "A region without a box of its own is not masked"}};
    if (format == "davinci_edl")
        return {{[](const model::Cue &c) {
                     // Every skip, audio and video cue counts, whatever its action, since the list
                     // only marks them.
                     return isType(c, "skip") || isType(c, "audio") || isType(c, "video");
                 },
                 "Listed as a marker only: nothing is cut, silenced or masked until it is edited in the "
                 "timeline"}};
    if (format == "ffmpeg") {
        // There is no blackBox or boxless rule here, because this command blurs with a real blur
        // and draws a box-less cue over the whole frame.
        std::vector<Rule> rules = {{moving, staticBox},
                                   {[](const model::Cue &c) { return isVideoAction(c, "pixelate"); },
                                    "A mosaic is drawn as a dark grey box, not pixelated"},
                                   {bleep, "A bleep is rendered as silence, without the tone"}};
        // The skip rule is added only when cuts are turned off.
        if (!cutSkips)
            rules.push_back({skip, "Skips are not cut: \"Physically Cut Out Skipped Scenes\" is off"});
        return rules;
    }
    // An unknown format has no rules, so its report is empty, just as for a format that loses
    // nothing.
    return {};
}

} // namespace

std::vector<std::string> exportLosses(std::string_view format, const model::Project &project, bool cutSkips)
{
    std::vector<std::string> lines;
    for (const Rule &rule : rulesFor(format, cutSkips)) {
        std::vector<const model::Cue *> touched;
        // Disabled cues are never reported; each enabled cue is tested against this rule in
        // document order.
        for (const model::Cue &cue : project.cues())
            if (cue.enabled() && rule.applies(cue))
                touched.push_back(&cue);
        if (!touched.empty())
            lines.push_back(lossLine(rule.text, touched));
    }
    return lines;
}

std::string formatLossReport(const std::vector<std::string> &losses)
{
    if (losses.empty())
        return "What this export cannot carry: nothing.\n";
    std::string text = "What this export cannot carry:\n";
    for (const std::string &line : losses)
        text += "- " + line + "\n";
    return text;
}

std::string lossFormatOf(std::string_view cliFormat)
{
    if (cliFormat == "ass")
        return "ass_subs";
    if (cliFormat == "xspf")
        return "vlc_xspf";
    if (cliFormat == "edl")
        return "davinci_edl";
    // Both mpv names share one loss list, as do both VLC Lua names.
    if (cliFormat == "mpv-lua" || cliFormat == "mpv-glsl")
        return "mpv_ext";
    if (cliFormat == "vlc-lua" || cliFormat == "vlc-intf")
        return "vlc_lua";
    if (cliFormat == "ffmpeg")
        return "ffmpeg";
    return {};
}

} // namespace veilcast::exporters
