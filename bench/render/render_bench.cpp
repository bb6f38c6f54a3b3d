// The hard-burn render against the exported FFmpeg command, on the same 1080p H.264 film with
// three blur boxes and a bleep, same codec, preset and CRF; and the render's peak memory on a
// short and a long film. Films are made once by the ffmpeg tool and kept in the bench folder.
//
//   VEILCAST_BENCH_DIR        where films and outputs go (default /tmp/veilcast-render-bench)
//   VEILCAST_RENDER_SECONDS   length of the 1080p film (default 30)
//   VEILCAST_RENDER_PRESET    x264 preset for both (default medium, as the exported command)
#include "ui/export/core/ffmpegcommand.h"
#include "ui/model/document.h"
#include "ui/render/engine/renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veilcast;
namespace fs = std::filesystem;

namespace {

std::string setting(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? value : fallback;
}

fs::path benchDir()
{
    fs::path dir = setting("VEILCAST_BENCH_DIR", "/tmp/veilcast-render-bench");
    fs::create_directories(dir);
    return dir;
}

int shell(const std::string &command)
{
    return std::system(command.c_str());
}

// A moving 1080p test picture with a tone, H.264 (veryfast, CRF 23) and AAC, made once.
fs::path film(int width, int height, int seconds, const char *tag)
{
    const fs::path path = benchDir() / ("film-" + std::string(tag) + "-" + std::to_string(seconds) + "s.mp4");
    if (fs::exists(path))
        return path;
    const std::string part = path.string() + ".part.mp4";
    char command[1024];
    std::snprintf(
        command, sizeof command,
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=%dx%d:r=25:d=%d "
        "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=%d -c:v libx264 -preset veryfast "
        "-crf 23 -pix_fmt yuv420p -c:a aac -b:a 128k '%s'",
        width, height, seconds, seconds, part.c_str());
    if (shell(command) != 0)
        return {};
    fs::rename(part, path);
    return path;
}

// Three blur boxes over the whole film and a two-second bleep.
std::string document(int seconds)
{
    const int end = seconds * 1000;
    char text[2048];
    std::snprintf(text, sizeof text, R"({"metadata":{"sourceFileName":"film.mp4"},"cues":[
  {"id":"b1","type":"video","action":"blur","startMs":0,"endMs":%d,"box":{"x":0.05,"y":0.1,"w":0.25,"h":0.25},"params":{"blurRadius":20}},
  {"id":"b2","type":"video","action":"blur","startMs":0,"endMs":%d,"box":{"x":0.6,"y":0.1,"w":0.25,"h":0.25},"params":{"blurRadius":20}},
  {"id":"b3","type":"video","action":"blur","startMs":0,"endMs":%d,"box":{"x":0.35,"y":0.6,"w":0.25,"h":0.25},"params":{"blurRadius":20}},
  {"id":"a1","type":"audio","action":"bleep","startMs":%d,"endMs":%d}]})",
                  end, end, end, end / 2, end / 2 + 2000);
    return text;
}

model::Project project(int seconds)
{
    auto parsed = model::parseProject(document(seconds));
    return parsed ? *parsed : model::Project{};
}

void BM_Render_Studio(benchmark::State &state)
{
    const int seconds = std::stoi(setting("VEILCAST_RENDER_SECONDS", "30"));
    const fs::path source = film(1920, 1080, seconds, "1080p");
    if (source.empty()) {
        state.SkipWithError("ffmpeg could not make the film");
        return;
    }
    const model::CensorPlan plan = model::CensorPlan::build(project(seconds));
    const std::string out = (benchDir() / "studio.mp4").string();
    for (auto _ : state) {
        auto result = render::renderCensored(
            {source.string(), out, 20, setting("VEILCAST_RENDER_PRESET", "medium")}, plan);
        if (!result) {
            state.SkipWithError(result.error().c_str());
            return;
        }
    }
    state.counters["film_seconds"] = seconds;
    state.counters["speed_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fps"] = benchmark::Counter(seconds * 25.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Render_FfmpegCommand(benchmark::State &state)
{
    const int seconds = std::stoi(setting("VEILCAST_RENDER_SECONDS", "30"));
    const fs::path source = film(1920, 1080, seconds, "1080p");
    if (source.empty()) {
        state.SkipWithError("ffmpeg could not make the film");
        return;
    }
    exporters::FfmpegOptions options;
    options.inputFileName = source.string();
    options.outputFileName = (benchDir() / "command.mp4").string();
    options.crf = 20;
    std::string command = exporters::buildFfmpegCommand(project(seconds), options).command;
    // The same preset as the studio's render; quiet, and overwriting the last run's output.
    command.replace(0, 6, "ffmpeg -hide_banner -loglevel error -nostdin -y");
    const std::string preset = " -preset " + setting("VEILCAST_RENDER_PRESET", "medium");
    command.insert(command.find(" -crf "), preset);
    state.SetLabel(command.substr(0, 60) + "...");
    for (auto _ : state) {
        if (shell(command) != 0) {
            state.SkipWithError("the exported command failed");
            return;
        }
    }
    state.counters["film_seconds"] = seconds;
    state.counters["speed_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fps"] = benchmark::Counter(seconds * 25.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Peak resident memory of `veilcast-cli render` on a film of state.range(0) seconds: the render
// holds a few seconds of media at most, whatever the film's length.
void BM_Render_PeakMemory(benchmark::State &state)
{
    const int seconds = static_cast<int>(state.range(0));
    const fs::path source = film(640, 360, seconds, "360p");
    if (source.empty()) {
        state.SkipWithError("ffmpeg could not make the film");
        return;
    }
    const fs::path doc = benchDir() / ("memory-" + std::to_string(seconds) + ".censor.json");
    std::ofstream(doc) << document(seconds);
    const std::string tool = std::string(VEILCAST_BINARY_DIR) + "/tools/veilcast-cli/veilcast-cli";
    const std::string out = (benchDir() / "memory.mp4").string();
    long peakKiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            execl(tool.c_str(), tool.c_str(), "render", source.c_str(), "--doc", doc.c_str(), "-o",
                  out.c_str(), "--preset", "ultrafast", static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the render failed");
            return;
        }
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["film_seconds"] = seconds;
}

BENCHMARK(BM_Render_FfmpegCommand)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(BM_Render_Studio)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(BM_Render_PeakMemory)->Arg(120)->Arg(7200)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
