// Render cost of one 1024-frame device callback (21.3 ms of sound at 48 kHz), with the programme
// ducking and with a bleep sounding, the heaviest case the censor engine produces.
#include "ui/playback/dsp/audiograph.h"
#include "ui/playback/dsp/audiosource.h"

#include <benchmark/benchmark.h>

#include <vector>

using veilcast::playback::dsp::AudioGraph;

namespace {

class Steady : public veilcast::media::AudioSource
{
public:
    std::size_t pull(float *interleaved, std::size_t frames) noexcept override
    {
        for (std::size_t i = 0; i < frames * 2; ++i)
            interleaved[i] = 0.25f;
        return frames;
    }
};

void renderCallback(benchmark::State &state)
{
    const bool bleeping = state.range(0) != 0;
    Steady source;
    AudioGraph graph;
    graph.setSource(&source);
    std::vector<float> out(1024 * 2);
    if (bleeping) {
        auto oscillator = graph.createOscillator();
        oscillator->frequency().setValueAtTime(1000, 0);
        oscillator->start(0);
    }
    for (auto _ : state) {
        // Every callback also takes in a fresh ramp, as 60 updates a second do.
        graph.masterGain().linearRampToValueAtTime(0.2f, graph.currentTime() + 0.01);
        graph.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound rendered per second of CPU: how many times faster than real time.
    state.counters["x_realtime"]
        = benchmark::Counter(1024.0 / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(renderCallback)->Arg(0)->Arg(1)->ArgName("bleep");

} // namespace
