// Render cost of one 1024-frame device callback (21.3 ms of sound at 48 kHz) with the censor
// envelope following a plan of 10 or 5,000 audio cues (mute, bleep and duck in turn, 40 % of the
// media under a cue): playing straight on, and jumping to a new media time every callback (the
// envelope then places its cursor with a binary search). The cost must not grow with the cues.
#include "ui/model/censorplan.h"
#include "ui/playback/dsp/audiograph.h"
#include "ui/playback/dsp/audiosource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using veilcast::playback::dsp::AudioGraph;

namespace {

constexpr double kMediaSeconds = 600;

class Programme : public veilcast::media::AudioSource
{
public:
    std::size_t pull(float *interleaved, std::size_t frames, std::size_t,
                     veilcast::media::SoundRun &run) noexcept override
    {
        for (std::size_t i = 0; i < frames * 2; ++i)
            interleaved[i] = 0.25f;
        run.mediaSeconds = seconds;
        run.rate = 1;
        seconds += static_cast<double>(frames) / veilcast::media::kOutputRate;
        if (seconds >= kMediaSeconds)
            seconds = 0;
        return frames;
    }
    double seconds = 0;
};

veilcast::model::CensorPlanPtr spreadPlan(int count)
{
    static const char *const kActions[] = {"mute", "bleep", "duck"};
    std::vector<veilcast::model::Cue> cues;
    const double spacingMs = kMediaSeconds * 1000 / count;
    for (int i = 0; i < count; ++i) {
        const double start = i * spacingMs;
        cues.push_back(veilcast::model::Cue::make("c" + std::to_string(i), "audio", kActions[i % 3], start,
                                                  start + 0.4 * spacingMs, "profanity", "low"));
    }
    return std::make_shared<const veilcast::model::CensorPlan>(veilcast::model::CensorPlan::build(cues));
}

void renderCallback(benchmark::State &state)
{
    const int cues = static_cast<int>(state.range(0));
    const bool jumping = state.range(1) != 0;
    Programme source;
    AudioGraph graph;
    graph.setSource(&source);
    graph.setPlan(spreadPlan(cues));
    std::vector<float> out(1024 * 2);
    double jump = 0;
    for (auto _ : state) {
        if (jumping) {
            // A new place every callback, spread over the whole media (a golden-ratio walk).
            jump = jump + 0.6180339887 * kMediaSeconds;
            if (jump >= kMediaSeconds)
                jump -= kMediaSeconds;
            source.seconds = jump;
        }
        graph.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound rendered per second of CPU: how many times faster than real time.
    state.counters["x_realtime"]
        = benchmark::Counter(1024.0 / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(renderCallback)->ArgsProduct({{10, 5000}, {0, 1}})->ArgNames({"cues", "jump"});

} // namespace
