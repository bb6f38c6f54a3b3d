/*
 * Renders the demo's mono triangle tone sample by sample, its frequency fixed per picture and its
 * phase continuous.
 */
#include "ui/playback/demo/demotone.h"

#include <cmath>

namespace veilcast::demo {

double DemoTone::frequencyAt(double timeMs)
{
    return 220 + std::sin(timeMs / 500.0) * 80;
}

void DemoTone::render(float *out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, ++m_sample) {
        // The frequency belongs to the picture this sample plays under.
        long long picture = m_sample * m_fps / m_sampleRate;
        double frequency = frequencyAt(static_cast<double>(picture) * 1000.0 / m_fps);
        // Phase 0 gives -1, 0.25 gives 0, 0.5 gives +1.
        double triangle = 4.0 * std::abs(m_phase - std::floor(m_phase + 0.5)) - 1.0;
        out[i] = static_cast<float>(kLevel * triangle);
        m_phase += frequency / m_sampleRate;
        m_phase -= std::floor(m_phase);
    }
}

} // namespace veilcast::demo
