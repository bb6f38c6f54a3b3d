// Where the demo video's time goes, per picture: drawing, and the colour conversion (the flag
// the demo uses, SWS_POINT, against SWS_FAST_BILINEAR).
#include "ui/playback/demo/demopicture.h"

#include "ui/playback/engine/ffmpeg.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <vector>

using namespace veilcast::demo;

// The same QImage is reused on every iteration, and t moves by 33.3 on each call, so every draw
// gets a new time.
static void drawPicture(benchmark::State &state)
{
    DemoPicture picture;
    QImage image;
    double t = 10000;
    for (auto _ : state) {
        picture.draw(image, t, 45);
        t += 33.3;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(drawPicture)->Unit(benchmark::kMillisecond);

// The picture is drawn once before the loop, so only the sws_scale conversion from BGRA to YUV420P
// is timed. The scaler flag comes from the benchmark argument.
static void convertWithSwscale(benchmark::State &state)
{
    DemoPicture picture;
    QImage image;
    picture.draw(image, 10000, 45);
    // 4:2:0 halves both dimensions, so each chroma plane holds a quarter of the luma samples.
    std::vector<std::uint8_t> y(kDemoWidth * kDemoHeight), u(y.size() / 4), v(y.size() / 4);
    veilcast::media::SwsPtr sws(sws_getContext(kDemoWidth, kDemoHeight, AV_PIX_FMT_BGRA, kDemoWidth,
                                               kDemoHeight, AV_PIX_FMT_YUV420P,
                                               static_cast<int>(state.range(0)), nullptr, nullptr, nullptr));
    // BGRA is one packed plane. Its stride comes from bytesPerLine, which can be wider than four
    // bytes times the width.
    const uint8_t *source[4] = {image.constBits(), nullptr, nullptr, nullptr};
    int sourceStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    uint8_t *planes[4] = {y.data(), u.data(), v.data(), nullptr};
    int strides[4] = {kDemoWidth, kDemoWidth / 2, kDemoWidth / 2, 0};
    for (auto _ : state) {
        sws_scale(sws.get(), source, sourceStride, 0, kDemoHeight, planes, strides);
        benchmark::DoNotOptimize(y.data());
    }
}
// Runs once with SWS_POINT and once with SWS_FAST_BILINEAR.
BENCHMARK(convertWithSwscale)->Arg(SWS_POINT)->Arg(SWS_FAST_BILINEAR)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The offscreen platform is set before QGuiApplication is built, so the benchmarks run without
    // a display. A hand-written main is used instead of BENCHMARK_MAIN so that the application
    // exists first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
