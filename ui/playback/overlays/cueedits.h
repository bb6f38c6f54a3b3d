#pragma once

#include "ui/model/cue.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// The cue inspector's edits as functions from a cue to the changed cue, and the vocabularies it
// offers. Each edit changes only the members it names, so params and unknown members survive.
namespace veilcast::playback {

struct Choice
{
    std::string_view value;
    std::string_view label;
};

// The actions a cue of `type` may take, with the inspector's labels; none for an unknown type.
std::span<const Choice> actionChoices(std::string_view type);

inline constexpr std::array<Choice, 8> kCategoryChoices{{
    {"profanity", "Profanity / Language"},
    {"violence", "Violence & Combat"},
    {"nudity", "Nudity & Explicit"},
    {"gore", "Gore & Blood"},
    {"sensitive_pii", "PII / License / Private"},
    {"filler", "Filler / Intro / Outro"},
    {"spoiler", "Spoiler Content"},
    {"custom", "Custom"},
}};

inline constexpr std::array<std::string_view, 4> kSeverities{"low", "medium", "high", "critical"};

// A slider's range and step, and what it shows when the cue has no value of its own.
struct SliderRange
{
    int min;
    int max;
    int step;
    double fallback;
};

inline constexpr SliderRange kBlurStrengthSlider{6, 60, 2, model::kDefaultBlurRadius};
inline constexpr SliderRange kPixelBlockSlider{6, 40, 2, model::kDefaultPixelBlockSize};

// The nearest value the slider can take: inside its range, on its steps from the minimum.
int snapToSlider(const SliderRange &range, double value);

// The shortest an end may follow its start.
inline constexpr double kMinCueLengthMs = 50;
// Typed times stop at the largest integer a document number holds exactly, so every stored
// time stays finite and whole.
inline constexpr double kLatestTypedMs = 9007199254740991.0;
// The step of the up and down arrows of the time fields.
inline constexpr double kTimeFieldStepMs = 100;

// The integer a typed time stands for: the whole text read as a decimal number (leading and
// trailing blanks allowed), its fraction dropped; anything else counts as 0.
double typedInteger(std::string_view text);

// "Edit VIDEO Cue".
std::string inspectorTitle(const model::Cue &cue);
// A time as its field shows it: rounded to a whole millisecond.
std::string shownTimeMs(double ms);
// A box field as the readout shows it: "30.0%".
std::string boxPercent(double fraction);

model::Cue withAction(const model::Cue &cue, std::string_view action);
model::Cue withCategory(const model::Cue &cue, std::string_view category);
model::Cue withSeverity(const model::Cue &cue, std::string_view severity);
// The larger of 0 and the typed integer. Not limited by the end: a start typed past the end
// leaves the cue inactive until its end is raised.
model::Cue withTypedStart(const model::Cue &cue, std::string_view text);
// The larger of startMs + 50 and the typed integer.
model::Cue withTypedEnd(const model::Cue &cue, std::string_view text);
model::Cue withLabel(const model::Cue &cue, std::string_view label);
model::Cue withReason(const model::Cue &cue, std::string_view reason);

// The inspector's strengths: the cue's own value, or the default when it has none.
double shownBlurStrength(const model::Cue &cue);
double shownPixelBlock(const model::Cue &cue);
model::Cue withBlurRadius(const model::Cue &cue, double radius);
model::Cue withPixelBlockSize(const model::Cue &cue, double size);

// "Disable" while the cue counts as enabled (a missing flag counts), "Enable" otherwise.
std::string_view enableToggleLabel(const model::Cue &cue);
model::Cue withEnabledToggled(const model::Cue &cue);

} // namespace veilcast::playback
