// Generation time of every export for a document of 10,000 cues of all kinds.
#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace veilcast;
using namespace veilcast::exporters;

namespace {

model::Project largeDocument()
{
    // Seven kinds of cue, taken in turn by i % 7, so each kind gets about a seventh of the 10,000
    // cues.
    static const char *const kKinds[][2]
        = {{"skip", "skip"},  {"audio", "mute"},     {"audio", "duck"},    {"audio", "bleep"},
           {"video", "blur"}, {"video", "pixelate"}, {"video", "blackout"}};
    std::vector<model::Cue> cues;
    cues.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        const auto &kind = kKinds[i % 7];
        // Starts out of order, so the generators that sort have work to do.
        const double start = ((i * 7919) % 10000) * 1000.0;
        // 7919 is prime and shares no factor with 10000, so i * 7919 % 10000 visits every whole
        // second from 0 to 9999 once. For example, i = 1 starts at 7,919,000 ms and i = 2 at
        // 5,838,000 ms. Each cue lasts 1.5 s, so cues a second apart in time overlap by half a
        // second.
        model::Cue cue = model::Cue::make("cue-" + std::to_string(i), kind[0], kind[1], start, start + 1500,
                                          "profanity", "high");
        // Every label holds literal double quotes, so each output format meets them on every cue.
        cue.setLabel("Cue number " + std::to_string(i) + " with a \"quoted\" label");
        // Only video cues get a box and a blur radius; skip and audio cues keep neither.
        if (std::string(kind[0]) == "video")
            cue.setBox({0.1, 0.2, 0.3, 0.4}).setParam("blurRadius", 12);
        cues.push_back(std::move(cue));
    }
    model::Project project;
    project.setTitle("Benchmark Feature")
        .setSourceFile("feature film.mkv")
        .setDurationMs(10000 * 1000.0 + 5000);
    project.setCues(std::move(cues));
    return project;
}

// The document is built once, outside the timed loop, so only generation is measured. output_bytes
// is the size of the text from the last iteration.
void run(benchmark::State &state, const std::function<std::string(const model::Project &)> &generate)
{
    const model::Project project = largeDocument();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = generate(project);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["output_bytes"] = static_cast<double>(bytes);
}

} // namespace

// Only the command text of buildFfmpegCommand's result is kept and timed.
BENCHMARK_CAPTURE(run, ffmpeg, [](const model::Project &p) {
    return buildFfmpegCommand(p).command;
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, mpv_lua, generateMpvScript)->Unit(benchmark::kMillisecond);
// The shader generator takes no document, so this figure does not change with the cue count.
BENCHMARK_CAPTURE(run, mpv_glsl, [](const model::Project &) {
    return generateMpvShader();
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, vlc_lua, generateVlcExtension)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, vlc_intf, generateVlcInterface)->Unit(benchmark::kMillisecond);
// The text is taken out of what generateCmxEdl returns by dereferencing it.
BENCHMARK_CAPTURE(run, edl, [](const model::Project &p) {
    return *generateCmxEdl(p);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, xspf, generateXspfPlaylist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ass, generateAssSubtitles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
