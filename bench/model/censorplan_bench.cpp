// The compiled censor plan: rebuilding it for a large document, and the "what is active at t"
// query every consumer makes, against a walk over the document's cues (what consumers did
// before there was a plan).
#include "ui/model/censorplan.h"
#include "ui/model/cue.h"
#include "ui/model/project.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace veilcast;

namespace {

constexpr double kFilmMs = 2 * 3600 * 1000.0;

// `count` cues of every kind spread over a two-hour film, 0.5 to 8 s long, a third of the video
// cues keyframed.
model::Project bigProject(int count)
{
    static const char *const kinds[][2]
        = {{"skip", "skip"},  {"audio", "mute"},     {"audio", "bleep"},   {"audio", "duck"},
           {"video", "blur"}, {"video", "pixelate"}, {"video", "blackout"}};
    std::mt19937 random(42);
    std::uniform_real_distribution<double> start(0, kFilmMs - 10000), length(500, 8000);
    std::vector<model::Cue> cues;
    cues.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto &kind = kinds[i % 7];
        const double s = start(random);
        model::Cue cue = model::Cue::make("cue-" + std::to_string(i), kind[0], kind[1], s, s + length(random),
                                          "violence", "high");
        if (std::string(kind[0]) == "video") {
            cue.setBox({0.1, 0.1, 0.2, 0.2});
            if (i % 3 == 0)
                cue.setKeyframes({{"k1", s, {0.1, 0.1, 0.2, 0.2}}, {"k2", s + 400, {0.3, 0.2, 0.2, 0.2}}});
        }
        cues.push_back(std::move(cue));
    }
    model::Project project;
    project.setCues(std::move(cues));
    return project;
}

void BM_RebuildPlan(benchmark::State &state)
{
    const model::Project project = bigProject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        model::CensorPlan plan = model::CensorPlan::build(project);
        benchmark::DoNotOptimize(plan.cues().data());
    }
}
BENCHMARK(BM_RebuildPlan)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ActiveAtPlan(benchmark::State &state)
{
    const model::CensorPlan plan = model::CensorPlan::build(bigProject(static_cast<int>(state.range(0))));
    std::mt19937 random(7);
    std::uniform_int_distribution<model::MediaUs> time(0, static_cast<model::MediaUs>(kFilmMs * 1000));
    for (auto _ : state) {
        auto active = plan.activeAt(model::CueKind::Video, time(random));
        benchmark::DoNotOptimize(active.data());
    }
}
BENCHMARK(BM_ActiveAtPlan)->Arg(5000)->Unit(benchmark::kNanosecond);

// The peer: every cue of the document read and tested, as before the plan.
void BM_ActiveAtLinearWalk(benchmark::State &state)
{
    const model::Project project = bigProject(static_cast<int>(state.range(0)));
    const std::vector<model::Cue> cues = project.cues();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> time(0, kFilmMs);
    for (auto _ : state) {
        const double t = time(random);
        std::vector<const model::Cue *> active;
        for (const model::Cue &cue : cues)
            if (cue.type() == "video" && cue.enabled() && cue.isActiveAt(t))
                active.push_back(&cue);
        benchmark::DoNotOptimize(active.data());
    }
}
BENCHMARK(BM_ActiveAtLinearWalk)->Arg(5000)->Unit(benchmark::kNanosecond);

} // namespace
