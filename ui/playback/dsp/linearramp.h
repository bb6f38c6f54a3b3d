#pragma once

#include <cstdint>

namespace veilcast::playback::dsp {

// A gain moving in a straight line from the value sounding to a target over a number of frames:
// the first frame of a move keeps the value it starts from, the target is reached `frames` frames
// later. A new move starts from wherever the previous one has got to, so there is never a jump.
class LinearRamp
{
public:
    explicit LinearRamp(float value = 0)
        : m_from(value)
        , m_to(value)
    {}

    // `frames` 0 sets the target at once.
    void moveTo(float target, std::uint32_t frames) noexcept
    {
        m_from = frames == 0 ? target : value();
        m_to = target;
        m_frames = frames;
        m_done = 0;
    }

    // The value of the present frame, then one frame on.
    float next() noexcept
    {
        const float present = value();
        if (m_done < m_frames)
            ++m_done;
        return present;
    }

    float value() const noexcept
    {
        if (m_done >= m_frames)
            return m_to;
        return static_cast<float>(m_from + (static_cast<double>(m_to) - m_from) * m_done / m_frames);
    }
    float target() const noexcept { return m_to; }

private:
    float m_from;
    float m_to;
    std::uint32_t m_frames = 0;
    std::uint32_t m_done = 0;
};

} // namespace veilcast::playback::dsp
