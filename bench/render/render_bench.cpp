// The hard-burn render against the exported FFmpeg command, on the same 1080p H.264 film with
// three blur boxes and a bleep, same codec, preset and CRF; and the render's peak memory on a
// short and a long film. Films are made once by the ffmpeg tool and kept in the bench folder.
//
//   VEILCAST_BENCH_DIR        where films and outputs go (default /tmp/veilcast-render-bench)
//   VEILCAST_RENDER_SECONDS   length of the 1080p film (default 30)
//   VEILCAST_RENDER_PRESET    x264 preset for both (default medium, as the exported command)
#include "ui/export/core/ffmpegcommand.h"
#include "ui/model/document.h"
#include "ui/render/engine/maskburner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Runs a program to its end; the wall-clock time is the benchmark's, the processor time (all
// threads, children included) and the peak memory go to the counters.
struct ChildRun
{
    bool ok = false;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

ChildRun runChild(const std::vector<std::string> &argv)
{
    const pid_t child = fork();
    if (child == 0) {
        // The render's own report would only clutter the table.
        if (FILE *quiet = std::freopen("/dev/null", "w", stdout); !quiet)
            _exit(126);
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ChildRun run;
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                     + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

std::string cliTool()
{
    return std::string(VEILCAST_BINARY_DIR) + "/tools/veilcast-cli/veilcast-cli";
}

// Both sides run as programs of their own on the same film, with the same codec, preset and CRF.
void renderBenchmark(benchmark::State &state, bool studio)
{
    const int seconds = std::stoi(setting("VEILCAST_RENDER_SECONDS", "30"));
    const std::string preset = setting("VEILCAST_RENDER_PRESET", "medium");
    const fs::path source = film(1920, 1080, seconds, "1080p");
    if (source.empty()) {
        state.SkipWithError("ffmpeg could not make the film");
        return;
    }
    std::vector<std::string> argv;
    if (studio) {
        const fs::path doc = benchDir() / ("film-" + std::to_string(seconds) + ".censor.json");
        std::ofstream(doc) << document(seconds);
        argv = {cliTool(),
                "render",
                source.string(),
                "--doc",
                doc.string(),
                "-o",
                (benchDir() / "studio.mp4").string(),
                "--crf",
                "20",
                "--preset",
                preset};
    } else {
        exporters::FfmpegOptions options;
        options.inputFileName = source.string();
        options.outputFileName = (benchDir() / "command.mp4").string();
        options.crf = 20;
        std::string command = exporters::buildFfmpegCommand(project(seconds), options).command;
        // The same preset as the studio's render; quiet, and overwriting the last run's output.
        command.replace(0, 6, "ffmpeg -hide_banner -loglevel error -nostdin -y");
        command.insert(command.find(" -crf "), " -preset " + preset);
        argv = {"sh", "-c", command};
    }
    ChildRun last;
    for (auto _ : state) {
        last = runChild(argv);
        if (!last.ok) {
            state.SkipWithError(studio ? "the render failed" : "the exported command failed");
            return;
        }
    }
    state.counters["film_s"] = seconds;
    state.counters["speed_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu_s"] = last.cpuSeconds;
    state.counters["peak_MiB"] = static_cast<double>(last.peakKiB) / 1024.0;
}

void BM_Render_Studio(benchmark::State &state)
{
    renderBenchmark(state, true);
}

void BM_Render_FfmpegCommand(benchmark::State &state)
{
    renderBenchmark(state, false);
}

// The MP4 film copied into Matroska (stream copy, made once).
fs::path asMatroska(const fs::path &mp4)
{
    fs::path mkv = mp4;
    mkv.replace_extension(".mkv");
    if (fs::exists(mkv))
        return mkv;
    const std::string part = mkv.string() + ".part.mkv";
    if (shell("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + mp4.string() + "' -c copy '" + part
              + "'")
        != 0)
        return {};
    fs::rename(part, mkv);
    return mkv;
}

// Peak resident memory of `veilcast-cli render` (or, with `peer`, of the exported FFmpeg command)
// on a 640 x 360 film of state.range(0) seconds, written as MP4 (range(1) 0), Matroska (1) or
// fragmented MP4 (2), read from an MP4 (range(2) 0) or Matroska (1) source. The render's queues
// hold a few seconds of media whatever the film's length; what grows with it is the containers'
// sample indexes: the source's, which the MP4 reader holds whole (Matroska's reader only its key
// frames' cues), and the MP4 writer's, which it keeps until it writes the index at the end
// (fragments and Matroska index as they go).
void peakMemory(benchmark::State &state, bool peer)
{
    const int seconds = static_cast<int>(state.range(0));
    const std::string extension = state.range(1) == 1 ? ".mkv" : ".mp4";
    fs::path source = film(640, 360, seconds, "360p");
    if (!source.empty() && state.range(2) == 1)
        source = asMatroska(source);
    if (source.empty()) {
        state.SkipWithError("ffmpeg could not make the film");
        return;
    }
    const fs::path doc = benchDir() / ("memory-" + std::to_string(seconds) + ".censor.json");
    std::ofstream(doc) << document(seconds);
    const std::string out = (benchDir() / ("memory" + extension)).string();
    std::vector<std::string> argv;
    if (peer) {
        exporters::FfmpegOptions options;
        options.inputFileName = source.string();
        options.outputFileName = out;
        std::string command = exporters::buildFfmpegCommand(project(seconds), options).command;
        command.replace(0, 6, "ffmpeg -hide_banner -loglevel error -nostdin -y");
        command.insert(command.find(" -crf "), " -preset ultrafast");
        argv = {"sh", "-c", command};
    } else {
        argv = {cliTool(), "render", source.string(), "--doc",    doc.string(),
                "-o",      out,      "--preset",      "ultrafast"};
        if (state.range(1) == 2)
            argv.push_back("--fragmented");
    }
    long peakKiB = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(argv);
        if (!run.ok) {
            state.SkipWithError("the render failed");
            return;
        }
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["film_s"] = seconds;
}

void BM_Render_PeakMemory(benchmark::State &state)
{
    peakMemory(state, false);
}

void BM_Render_PeakMemoryFfmpegCommand(benchmark::State &state)
{
    peakMemory(state, true);
}

// The masks of the benchmark's document burnt into one 1080p picture: what the render adds to
// each picture between decoder and encoder, on one thread.
void BM_Render_BurnOnePicture(benchmark::State &state)
{
    const model::CensorPlan plan = model::CensorPlan::build(project(30));
    media::FramePtr picture = media::makeFrame();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 1920;
    picture->height = 1080;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        state.SkipWithError("out of memory");
        return;
    }
    std::mt19937 random(3);
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? 1080 : 540;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < picture->linesize[plane]; ++x)
                picture->data[plane][y * picture->linesize[plane] + x] = static_cast<uint8_t>(random());
    }
    render::MaskBurner burner;
    for (auto _ : state) {
        if (!burner.burn(*picture, plan, model::mediaUsFromMs(1000))) {
            state.SkipWithError("the masks could not be drawn");
            return;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Render_BurnOnePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render_FfmpegCommand)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Render_Studio)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Render_PeakMemory)
    ->ArgsProduct({{120, 7200}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"seconds", "out", "mkvsource"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Render_PeakMemoryFfmpegCommand)
    ->ArgsProduct({{120, 7200}, {0}, {0}})
    ->ArgNames({"seconds", "out", "mkvsource"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
