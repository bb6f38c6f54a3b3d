#pragma once

#include "ui/playback/dsp/audiosource.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace veilcast::testing {

// Programme sound with a known value at every frame, so rendered output can be predicted exactly.
class ConstantSource : public media::AudioSource
{
public:
    ConstantSource(float left, float right)
        : m_left(left)
        , m_right(right)
    {}
    std::size_t pull(float *interleaved, std::size_t frames) noexcept override
    {
        for (std::size_t i = 0; i < frames; ++i) {
            interleaved[2 * i] = m_left;
            interleaved[2 * i + 1] = m_right;
        }
        pulled += frames;
        return frames;
    }
    std::size_t pulled = 0;

private:
    float m_left;
    float m_right;
};

// A sine on the left and its negation on the right, continuing across pulls.
class SineSource : public media::AudioSource
{
public:
    SineSource(double frequency, double amplitude, int rate = 48000)
        : m_step(2 * std::numbers::pi * frequency / rate)
        , m_amplitude(amplitude)
    {}
    std::size_t pull(float *interleaved, std::size_t frames) noexcept override
    {
        for (std::size_t i = 0; i < frames; ++i, ++m_frame) {
            const auto value
                = static_cast<float>(m_amplitude * std::sin(m_step * static_cast<double>(m_frame)));
            interleaved[2 * i] = value;
            interleaved[2 * i + 1] = -value;
        }
        return frames;
    }

private:
    double m_step;
    double m_amplitude;
    std::size_t m_frame = 0;
};

} // namespace veilcast::testing
