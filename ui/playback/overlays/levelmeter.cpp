/*
 * Builds the audio level meter's bars, caption and tooltip from playback state. Levels are either
 * measured, as fractions of full scale rounded to percents, or synthetic, drawn from a refresh
 * counter. levelMeterView shows the sampled levels only while sampling is active and the cue does
 * not censor the audio, and an active filter replaces the bars with full-height ones.
 */
#include "ui/playback/overlays/levelmeter.h"

#include "ui/model/text.h"

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

namespace {

constexpr int kHotLevel = 85;

int percent(double fraction)
{
    // Rounds halves up: 0.125 gives 13.
    return static_cast<int>(std::floor(fraction * 100 + 0.5));
}

} // namespace

bool levelSamplingActive(const LevelMeterInputs &inputs)
{
    return inputs.isPlaying && !inputs.isMuted && inputs.volume > 0;
}

MeterLevels measuredLevels(const AudioLevels &levels)
{
    return {percent(levels.left), percent(levels.right)};
}

MeterLevels syntheticLevels(double volume, long long refresh)
{
    // sin plus cos lies in -2..2, so (wave + 2) / 4 lies in 0..1 and adds up to 30 points on top
    // of 70% of the volume, clamped to 5..100. Example: volume 0.5, wave 0 gives 0.35 + 0.15 =
    // 50%.
    const double n = static_cast<double>(refresh);
    const double base = volume * 0.7;
    auto level = [base](double wave) {
        return std::clamp(percent(base + 0.3 * (wave + 2) / 4), 5, 100);
    };
    return {level(std::sin(0.3 * n) + std::cos(0.7 * n)), level(std::sin(0.4 * n) + std::cos(0.6 * n))};
}

LevelMeterView levelMeterView(const LevelMeterInputs &inputs, MeterLevels sampled)
{
    LevelMeterView view;
    // An explicit filter type wins; with none, a censored cue shows as "mute".
    view.mode = inputs.filterType != "none" ? inputs.filterType : inputs.isCensored ? "mute" : "none";
    if (levelSamplingActive(inputs) && !inputs.isCensored)
        view.shown = sampled;

    auto full = [&view](MeterColour colour, bool pulsing) {
        view.bars = {MeterBar{100, colour, pulsing}, MeterBar{100, colour, pulsing}};
    };
    auto level = [](int percent) {
        // Levels above 85% turn amber.
        return MeterBar{percent, percent > kHotLevel ? MeterColour::Amber : MeterColour::Green, false};
    };
    if (view.mode == "mute") {
        full(MeterColour::Red, true);
        view.caption = "MUT";
    } else if (view.mode == "bleep") {
        full(MeterColour::Amber, true);
        view.caption = "BLP";
    } else if (view.mode == "duck") {
        full(MeterColour::Green, false);
        view.caption = "DUK";
    } else {
        view.bars = {level(view.shown.left), level(view.shown.right)};
        view.caption = "VU";
    }

    // The tooltip names an active filter first, then muting, and only otherwise the two levels.
    if (view.mode != "none")
        view.tooltip = "Audio Filter Active: " + text::unicodeUpper(view.mode);
    else if (inputs.isMuted)
        view.tooltip = "Audio Muted";
    else
        view.tooltip = "Stereo Level: " + std::to_string(view.shown.left) + "% / "
                       + std::to_string(view.shown.right) + "%";
    return view;
}

} // namespace veilcast::playback
