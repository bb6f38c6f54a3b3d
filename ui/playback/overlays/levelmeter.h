#pragma once

#include "ui/playback/censor/audiocensorengine.h"

#include <array>
#include <string>

// The transport bar's level meter as decisions: when it samples, what it reads, and how it shows
// an audio filter in force.
namespace veilcast::playback {

struct LevelMeterInputs
{
    bool isPlaying = false;
    bool isMuted = false;
    bool isCensored = false; // an enabled audio cue covers the studio time
    double volume = 1;
    std::string filterType = "none"; // the audio engine's filter in force
};

// Percent of full scale, 0..100.
struct MeterLevels
{
    int left = 0;
    int right = 0;
    bool operator==(const MeterLevels &) const = default;
};

// The meter samples on every display refresh only while the sound is heard at all.
bool levelSamplingActive(const LevelMeterInputs &inputs);

// A reading of the audio engine in percent.
MeterLevels measuredLevels(const AudioLevels &levels);

// A lively stand-in for when no level source is given; `refresh` counts the samples from 1.
MeterLevels syntheticLevels(double volume, long long refresh);

enum class MeterColour { Red, Amber, Green };

struct MeterBar
{
    int percent = 0;
    MeterColour colour = MeterColour::Green;
    bool pulsing = false;
    bool operator==(const MeterBar &) const = default;
};

struct LevelMeterView
{
    std::string mode;             // "none", "mute", "bleep" or "duck"
    MeterLevels shown;            // the levels the bars show in mode "none"
    std::array<MeterBar, 2> bars; // left, right
    std::string caption;          // "BLP", "MUT", "DUK" or "VU"
    std::string tooltip;
};

// What the meter shows for its inputs and the last sample taken.
LevelMeterView levelMeterView(const LevelMeterInputs &inputs, MeterLevels sampled);

} // namespace veilcast::playback
