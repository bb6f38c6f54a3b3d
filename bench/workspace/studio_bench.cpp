// The studio controller on a 5,000-cue document: one step of a cue drag (history, both plans,
// the signals), undo and redo of a change, and what 50 history entries hold against copies of
// the document.
#include "bench/workspace/benchstudio.h"
#include "ui/model/document.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace veilcast;

namespace {

void BM_DragStep(benchmark::State &state)
{
    bench::Studio studio;
    studio.controller.beginGesture();
    int step = 1;
    for (auto _ : state)
        studio.controller.onUpdateCue(studio.moved(step++));
    studio.controller.endGesture();
    if (!studio.controller.canUndo())
        state.SkipWithError("the drag did not reach the document");
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// One change in the history; undo timed, the redo that restores it is not (and the reverse).
void BM_Undo(benchmark::State &state)
{
    bench::Studio studio;
    studio.controller.onUpdateCue(studio.moved(7));
    for (auto _ : state) {
        studio.controller.onUndo();
        state.PauseTiming();
        studio.controller.onRedo();
        state.ResumeTiming();
    }
    if (!studio.controller.canUndo())
        state.SkipWithError("nothing to undo");
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

void BM_Redo(benchmark::State &state)
{
    bench::Studio studio;
    studio.controller.onUpdateCue(studio.moved(7));
    for (auto _ : state) {
        state.PauseTiming();
        studio.controller.onUndo();
        state.ResumeTiming();
        studio.controller.onRedo();
    }
    if (!studio.controller.canUndo() || studio.controller.canRedo())
        state.SkipWithError("redo did not restore the change");
}
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond);

#if defined(__GLIBC__)
// Bytes the allocator hands out now: small chunks from the arenas plus mmapped large blocks.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The heap grown by 50 single-cue edits made through the controller (each its own undo step),
// against the heap grown by 10 deep copies of the document (each parsed from its text, so no cue
// shares its members with another copy). Goal: the history under the copies.
void BM_HistoryMemory(benchmark::State &state)
{
    for (auto _ : state) {
        bench::Studio studio;
        const std::vector<model::Cue> cues = studio.controller.project().cues();
        const double beforeEdits = heapInUse();
        for (int i = 0; i < 50; ++i) {
            const model::Cue &cue = cues[static_cast<size_t>(i) * 97];
            studio.controller.onUpdateCue(
                model::Cue(cue).setStartMs(cue.startMs() + 10).setEndMs(cue.endMs() + 10));
        }
        const double history = heapInUse() - beforeEdits;

        const std::string text = model::serializeProject(studio.controller.project());
        const double beforeCopies = heapInUse();
        std::vector<model::Project> copies;
        copies.reserve(10);
        for (int i = 0; i < 10; ++i)
            copies.push_back(model::parseProject(text).value());
        const double tenCopies = heapInUse() - beforeCopies;

        state.counters["history_50_MB"] = history / 1e6;
        state.counters["copies_10_MB"] = tenCopies / 1e6;
        state.counters["history_per_copies"] = history / tenCopies;
        if (!studio.controller.canUndo() || copies.back().cues().size() != cues.size())
            state.SkipWithError("the edits or the copies did not happen");
    }
}
BENCHMARK(BM_HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    // The controller's timers want an event loop's thread data, as in the studio.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
