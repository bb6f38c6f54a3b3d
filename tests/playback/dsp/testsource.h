#pragma once

#include "ui/playback/dsp/audiosource.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>

namespace veilcast::testing {

// Programme sound with a known value at every frame, so rendered output can be predicted exactly.
// Its media time runs from 0 at the playback rate 1.
class ConstantSource : public media::AudioSource
{
public:
    ConstantSource(float left, float right)
        : m_left(left)
        , m_right(right)
    {}
    std::size_t pull(float *interleaved, std::size_t frames, std::size_t,
                     media::SoundRun &run) noexcept override
    {
        for (std::size_t i = 0; i < frames; ++i) {
            interleaved[2 * i] = m_left;
            interleaved[2 * i + 1] = m_right;
        }
        run.mediaSeconds = static_cast<double>(pulled) / media::kOutputRate;
        run.rate = 1;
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
    std::size_t pull(float *interleaved, std::size_t frames, std::size_t,
                     media::SoundRun &run) noexcept override
    {
        run.mediaSeconds = static_cast<double>(m_frame) / media::kOutputRate;
        run.rate = 1;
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

// A player's sound as the graph sees it: +level on the left and -level on the right (so the
// programme and a tone added to both sides can be told apart), stamped with a media time that
// advances at the playback rate and may jump, as after a seek or a skip.
class TimedSource : public media::AudioSource
{
public:
    explicit TimedSource(double startSeconds, double rate = 1, float level = 1)
        : m_seconds(startSeconds)
        , m_rate(rate)
        , m_level(level)
    {}

    // After `frames` more frames the media time continues at `seconds`.
    void jumpAfter(std::size_t frames, double seconds) { m_jump = Jump{frames, seconds}; }
    void setRate(double rate) { m_rate = rate; }

    bool paused = false;
    // The most a single pull hands out (the player's ring hands out one written chunk at a time).
    std::size_t maxRun = std::numeric_limits<std::size_t>::max();
    std::size_t pulled = 0;

    std::size_t pull(float *interleaved, std::size_t frames, std::size_t,
                     media::SoundRun &run) noexcept override
    {
        if (paused)
            return 0;
        if (m_jump && m_jump->after == 0) {
            m_seconds = m_jump->seconds;
            m_jump.reset();
        }
        std::size_t count = std::min(frames, maxRun);
        if (m_jump)
            count = std::min(count, m_jump->after);
        for (std::size_t i = 0; i < count; ++i) {
            interleaved[2 * i] = m_level;
            interleaved[2 * i + 1] = -m_level;
        }
        run.mediaSeconds = m_seconds;
        run.rate = m_rate;
        m_seconds += static_cast<double>(count) * m_rate / media::kOutputRate;
        pulled += count;
        if (m_jump)
            m_jump->after -= count;
        return count;
    }

private:
    struct Jump
    {
        std::size_t after;
        double seconds;
    };
    double m_seconds;
    double m_rate;
    float m_level;
    std::optional<Jump> m_jump;
};

} // namespace veilcast::testing
