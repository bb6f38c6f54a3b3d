/*
 * Times parseSrt and writeSrt on generated SRT text of 1,000 and 100,000 cues, each reporting
 * bytes of text per second; the write figure parses its cues once, outside the loop, so only the
 * writing is timed.
 */
#include "ui/subtitles/core/srtformat.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace veilcast::subtitles;

namespace {

// An SRT text of `count` numbered blocks with one or two text lines, in time order.
std::string makeSrt(int count)
{
    SubtitleList cues;
    cues.reserve(static_cast<std::size_t>(count));
    double start = 1000;
    for (int i = 0; i < count; ++i) {
        // Lengths run from 1200 to 3699 ms and gaps from 150 to 1049 ms, so the cues stay in order
        // and never overlap: i = 0 runs from 1000 to 2200 ms and the next starts at 2350.
        const double end = start + 1200 + (i * 37) % 2500;
        std::string text
            = i % 2 ? "<i>Nobody told me the train was cancelled.</i>" : "- Where were you last night?";
        if (i % 3 == 0)
            text += "\n- Out. With friends you have never met.";
        cues.push_back({"", start, end, std::move(text)});
        start = end + 150 + (i * 53) % 900;
    }
    return writeSrt(cues);
}

void BM_ParseSrt(benchmark::State &state)
{
    const std::string text = makeSrt(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseSrt(text, 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseSrt)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteSrt(benchmark::State &state)
{
    const SubtitleList cues = parseSrt(makeSrt(static_cast<int>(state.range(0))), 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writeSrt(cues);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // bytes holds the size of the last write.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteSrt)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
