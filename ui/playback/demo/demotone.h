#pragma once

#include <cstddef>

namespace veilcast::demo {

// The demo's sound: a triangle wave at 0.2 whose frequency, 220 + sin(t / 500) × 80 Hz, is set
// anew at each picture (t in ms), with its phase running on across the changes.
class DemoTone
{
public:
    static constexpr double kLevel = 0.2;

    explicit DemoTone(int sampleRate, int fps)
        : m_sampleRate(sampleRate)
        , m_fps(fps)
    {}

    static double frequencyAt(double timeMs);

    // The next `count` samples (mono).
    void render(float *out, std::size_t count);

private:
    int m_sampleRate;
    int m_fps;
    long long m_sample = 0;
    double m_phase = 0.25; // in cycles, 0..1; a quarter in, the wave starts at 0 rising
};

} // namespace veilcast::demo
