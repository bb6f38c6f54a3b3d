/*
 * The cue inspector's choice lists, typed-time parsing and single-field edits; each edit copies
 * the cue and changes one member through its setters. Typed times go through typedInteger, which
 * reads the whole trimmed text with from_chars, rejects partial parses and words such as "inf",
 * and sends out-of-range text to kLatestTypedMs or 0 by asking atLeastOne which side it
 * overflowed. Slider values go through snapToSlider, and the shown strengths fall back to the
 * sliders' defaults.
 */
#include "ui/playback/overlays/cueedits.h"

#include "ui/export/core/numberformat.h"
#include "ui/model/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace veilcast::playback {

namespace {

constexpr std::array<Choice, 1> kSkipActions{{{"skip", "Instant Scene Skip (Jump)"}}};
constexpr std::array<Choice, 3> kVideoActions{{
    {"blur", "Gaussian Blur"},
    {"pixelate", "Pixelate / Mosaic"},
    {"blackout", "Solid Blackout Box"},
}};
constexpr std::array<Choice, 3> kAudioActions{{
    {"bleep", "1000 Hz Bleep Tone"},
    {"mute", "Complete Silence (Mute)"},
    {"duck", "Volume Ducking (-80%)"},
}};

// Whether a decimal text too far from 1 for a double stands for a value of 1 or more (too large
// rather than too small). `text` is digits, an optional point and an optional exponent.
bool atLeastOne(std::string_view text)
{
    // Adds the exponent to the decimal order of the first nonzero digit. Example: "0.00012e5":
    // point at 1, first nonzero at 4, order -3, plus 5 gives 2, so true; "1e-400" gives -400, so
    // false.
    const size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        // An exponent beyond any double's reach only needs its sign.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc())
            exponent = 100000;
        exponent = negative ? -exponent : exponent;
    }
    // Without a point every mantissa digit is an integer digit.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    // An all-zero mantissa stands for 0.
    if (first == std::string_view::npos)
        return false;
    // The power of ten of the first significant digit.
    const long order = first < point ? long(point - first - 1) : -long(first - point);
    return order + exponent >= 0;
}

} // namespace

std::span<const Choice> actionChoices(std::string_view type)
{
    if (type == "skip")
        return kSkipActions;
    if (type == "video")
        return kVideoActions;
    if (type == "audio")
        return kAudioActions;
    return {};
}

int snapToSlider(const SliderRange &range, double value)
{
    // Infinities go to the end matching their sign; NaN fails value > 0 and goes to the minimum.
    if (!std::isfinite(value))
        return value > 0 ? range.max : range.min;
    const double clamped = std::clamp(value, double(range.min), double(range.max));
    // Example: blur slider 6..60 step 2, value 23: (23 - 6) / 2 = 8.5, rounded to 9 steps, gives
    // 24. The min keeps the result at max when the range is not a whole number of steps.
    const long steps = std::lround((clamped - range.min) / range.step);
    return std::min(range.max, range.min + static_cast<int>(steps) * range.step);
}

double typedInteger(std::string_view text)
{
    text = text::trimWhiteSpace(text);
    // The sign is stripped first because from_chars for double does not read a leading '+'.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars also reads "inf" and "nan", which are no typed numbers.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters make the whole text invalid: "12ms" gives 0.
    if (end != text.data() + text.size())
        return 0;
    if (error == std::errc::result_out_of_range)
        value = atLeastOne(text) ? kLatestTypedMs : 0;
    else if (error != std::errc())
        return 0;
    // The fraction is cut, not rounded: "-12.9" gives -12. The sign goes back only on a nonzero
    // value, so "-0.4" gives 0 and not -0.
    value = std::min(std::trunc(value), kLatestTypedMs);
    return negative && value != 0 ? -value : value;
}

std::string inspectorTitle(const model::Cue &cue)
{
    return "Edit " + text::unicodeUpper(cue.type()) + " Cue";
}

std::string shownTimeMs(double ms)
{
    return std::to_string(exporters::roundHalfUp(ms));
}

std::string boxPercent(double fraction)
{
    return exporters::fixedDecimals(fraction * 100, 1) + "%";
}

model::Cue withAction(const model::Cue &cue, std::string_view action)
{
    return model::Cue(cue).setAction(std::string(action));
}

model::Cue withCategory(const model::Cue &cue, std::string_view category)
{
    return model::Cue(cue).setCategory(std::string(category));
}

model::Cue withSeverity(const model::Cue &cue, std::string_view severity)
{
    return model::Cue(cue).setSeverity(std::string(severity));
}

model::Cue withTypedStart(const model::Cue &cue, std::string_view text)
{
    // A negative typed start becomes 0.
    return model::Cue(cue).setStartMs(std::max(0.0, typedInteger(text)));
}

model::Cue withTypedEnd(const model::Cue &cue, std::string_view text)
{
    // Example: start 1000, typed "1020" gives an end of 1050.
    return model::Cue(cue).setEndMs(std::max(cue.startMs() + kMinCueLengthMs, typedInteger(text)));
}

model::Cue withLabel(const model::Cue &cue, std::string_view label)
{
    return model::Cue(cue).setLabel(std::string(label));
}

model::Cue withReason(const model::Cue &cue, std::string_view reason)
{
    return model::Cue(cue).setReason(std::string(reason));
}

double shownBlurStrength(const model::Cue &cue)
{
    // Falls back only when the radius is absent; unlike toolbarRadius, a stored 0 is shown as 0.
    return cue.params().blurRadius.value_or(kBlurStrengthSlider.fallback);
}

double shownPixelBlock(const model::Cue &cue)
{
    return cue.params().pixelBlockSize.value_or(kPixelBlockSlider.fallback);
}

model::Cue withBlurRadius(const model::Cue &cue, double radius)
{
    return model::Cue(cue).setParam("blurRadius", radius);
}

model::Cue withPixelBlockSize(const model::Cue &cue, double size)
{
    return model::Cue(cue).setParam("pixelBlockSize", size);
}

std::string_view enableToggleLabel(const model::Cue &cue)
{
    return cue.enabled() ? "Disable" : "Enable";
}

model::Cue withEnabledToggled(const model::Cue &cue)
{
    return model::Cue(cue).setEnabled(!cue.enabled());
}

} // namespace veilcast::playback
