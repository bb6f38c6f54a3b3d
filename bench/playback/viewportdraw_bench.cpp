// What a new 1080p picture costs the interface thread while playing, and where else the same work
// could be done. The viewport today scales the decoded BGRA frame to the picture's size on screen
// with Qt's smooth filter into an image of its own, then draws that image into the window's
// backing store (`today`). Against it: Qt scaling while it draws, without the image in between
// (`scaleWhileDrawing`), and drawing a frame that already has the picture's size (`drawSized`).
// Beside them the decoding thread's side: the converter turning a decoded picture into a frame at
// full size (as today) or straight at the picture's size (`convertFull`, `convertSized`).
#include "bench/playback/decodedpicture.h"
#include "ui/playback/engine/frameconverter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace veilcast::media;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

FramePtr decoded()
{
    return bench::decodedPicture(kWidth, kHeight);
}

QImage imageOf(const VideoFrame &frame)
{
    return QImage(frame.pixels.data(), frame.width, frame.height, frame.stride, QImage::Format_RGB32);
}

// The window's backing store at the picture's size (the raster engine's format).
QImage backing(const benchmark::State &state)
{
    QImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

void today(benchmark::State &state)
{
    FrameConverter converter;
    const VideoFramePtr frame = converter.convert(decoded().get(), 0);
    QImage window = backing(state);
    for (auto _ : state) {
        const QImage scaled
            = imageOf(*frame).scaled(window.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&window);
        painter.drawImage(QPoint(0, 0), scaled);
    }
}

void scaleWhileDrawing(benchmark::State &state)
{
    FrameConverter converter;
    const VideoFramePtr frame = converter.convert(decoded().get(), 0);
    QImage window = backing(state);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(window.rect(), imageOf(*frame));
    }
}

void drawSized(benchmark::State &state)
{
    FrameConverter converter;
    QImage window = backing(state);
    const VideoFramePtr frame = converter.convert(decoded().get(), 0, window.width(), window.height());
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(QPoint(0, 0), imageOf(*frame));
    }
}

void convertFull(benchmark::State &state)
{
    const FramePtr source = decoded();
    FrameConverter converter;
    double time = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.convert(source.get(), time += 0.04));
}

void convertSized(benchmark::State &state)
{
    const FramePtr source = decoded();
    FrameConverter converter;
    double time = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.convert(
            source.get(), time += 0.04, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// Qt scales with a pool of helper threads: CPU is counted for the whole process, beside the time
// the interface thread waits for it.
void pictureSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Args({1280, 720})
        ->Args({1600, 900})
        ->Args({960, 540})
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(today)->Apply(pictureSizes);
BENCHMARK(scaleWhileDrawing)->Apply(pictureSizes);
BENCHMARK(drawSized)->Apply(pictureSizes);
BENCHMARK(convertFull)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(convertSized)->Apply(pictureSizes);

BENCHMARK_MAIN();
