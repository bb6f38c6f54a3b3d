// The assistants against their peers on films made once by the ffmpeg tool (see README.md):
// region tracking on 720p and the shot-cut scan on 1080p H.264, each on one core.
#include "tests/assist/generatedclips.h"
#include "ui/assist/engine/cutscan.h"
#include "ui/assist/engine/regiontracking.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <sys/resource.h>

using namespace veilcast;
using namespace veilcast::testsupport;

namespace {

std::filesystem::path benchDir()
{
    const char *dir = std::getenv("VEILCAST_BENCH_DIR");
    std::filesystem::path path = dir ? dir : "/tmp/veilcast-assist-bench";
    std::filesystem::create_directories(path);
    return path;
}

// 10 s of 1280 x 720: the moving, scaling object at twice the tests' size.
ObjectClip trackingClip()
{
    ObjectClip clip;
    clip.width = 1280;
    clip.height = 720;
    clip.seconds = 10;
    clip.objectWidth = 320;
    clip.objectHeight = 240;
    return clip;
}

const std::string &trackingFilm()
{
    static const std::string path = [] {
        const std::string file = (benchDir() / "tracking-720p.mp4").string();
        if (!std::filesystem::exists(file)) {
            QStringList args = trackingClip().ffmpegArgs();
            args[args.indexOf(QStringLiteral("ultrafast"))] = QStringLiteral("veryfast");
            runFfmpeg(args + QStringList{QString::fromStdString(file)});
        }
        return file;
    }();
    return path;
}

// The twenty shots at 1080p, encoded as films usually are (x264 veryfast: CABAC, B-pictures, deblocking).
const std::string &cutsFilm()
{
    static const std::string path = [] {
        const std::string file = (benchDir() / "shots-1080p.mp4").string();
        if (!std::filesystem::exists(file)) {
            QStringList args = shotsClip(1920, 1080).ffmpegArgs;
            args[args.indexOf(QStringLiteral("ultrafast"))] = QStringLiteral("veryfast");
            runFfmpeg(args + QStringList{QString::fromStdString(file)});
        }
        return file;
    }();
    return path;
}

constexpr double kShotsSeconds = 28.32; // 708 pictures at 25 a second

// On a shared machine the wall clock also counts the time other processes held the core; the
// processor time each side used is the fairer "on one core" figure, so both are reported.
double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Film seconds handled per second of processor time, over all iterations.
benchmark::Counter perCpuSecond(double filmSeconds, const benchmark::State &state, double cpuSeconds)
{
    return benchmark::Counter(
        cpuSeconds > 0 ? filmSeconds * static_cast<double>(state.iterations()) / cpuSeconds : 0);
}

// A peer run of the ffmpeg tool on one thread, timed by the wall clock; returns the processor
// time the runs used.
double runPeer(benchmark::State &state, const QStringList &args)
{
    const double cpuBefore = childrenCpuSeconds();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!runFfmpeg(args))
            state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return childrenCpuSeconds() - cpuBefore;
}

void BM_Track720p_Studio(benchmark::State &state)
{
    const ObjectClip clip = trackingClip();
    const ObjectClip::Box start = clip.at(0);
    trackingFilm(); // made before the clock runs
    std::size_t pictures = 0;
    for (auto _ : state) {
        const auto tracked = assist::trackRegion(
            trackingFilm(), assist::PixelBox{start.x, start.y, start.w, start.h}, 0, 9960);
        if (!tracked) {
            state.SkipWithError(tracked.error().c_str());
            return;
        }
        pictures = tracked->path.size();
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Track720p_Studio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: decoding the same film alone, which tracking includes.
void BM_Track720p_FfmpegDecodeOnly(benchmark::State &state)
{
    runPeer(state, {QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-i"),
                    QString::fromStdString(trackingFilm()), QStringLiteral("-f"), QStringLiteral("null"),
                    QStringLiteral("-")});
    state.counters["fps"] = benchmark::Counter(250, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Track720p_FfmpegDecodeOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Cuts1080p_Studio(benchmark::State &state)
{
    cutsFilm(); // made before the clock runs
    std::size_t cuts = 0;
    const double cpuBefore = threadCpuSeconds();
    for (auto _ : state) {
        const auto found = assist::scanCuts(cutsFilm());
        if (!found) {
            state.SkipWithError(found.error().c_str());
            return;
        }
        cuts = found->size();
    }
    state.counters["cuts"] = static_cast<double>(cuts);
    state.counters["x_realtime"]
        = benchmark::Counter(kShotsSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime_cpu"] = perCpuSecond(kShotsSeconds, state, threadCpuSeconds() - cpuBefore);
}
BENCHMARK(BM_Cuts1080p_Studio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: FFmpeg's own scene-change filter over the same film on one thread.
void BM_Cuts1080p_FfmpegScdet(benchmark::State &state)
{
    const double cpu
        = runPeer(state, {QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-filter_threads"),
                          QStringLiteral("1"), QStringLiteral("-i"), QString::fromStdString(cutsFilm()),
                          QStringLiteral("-vf"), QStringLiteral("scdet"), QStringLiteral("-f"),
                          QStringLiteral("null"), QStringLiteral("-")});
    state.counters["x_realtime"]
        = benchmark::Counter(kShotsSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime_cpu"] = perCpuSecond(kShotsSeconds, state, cpu);
}
BENCHMARK(BM_Cuts1080p_FfmpegScdet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The peer's decoding alone, full size with the loop filter: what a scan that skips nothing costs.
void BM_Cuts1080p_FfmpegDecodeOnly(benchmark::State &state)
{
    const double cpu = runPeer(state, {QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-i"),
                                       QString::fromStdString(cutsFilm()), QStringLiteral("-f"),
                                       QStringLiteral("null"), QStringLiteral("-")});
    state.counters["x_realtime"]
        = benchmark::Counter(kShotsSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime_cpu"] = perCpuSecond(kShotsSeconds, state, cpu);
}
BENCHMARK(BM_Cuts1080p_FfmpegDecodeOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
