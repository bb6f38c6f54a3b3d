// The cost of turning one decoded picture into the BGRA frame the views draw: the converter with
// its pool of reusable buffers, against the same conversion into a fresh, zero-filled buffer per
// picture (how frames were made before the pool). The player keeps a few frames in flight, so
// both keep the last four alive, as its frame ring and the view on screen do.
#include "bench/playback/decodedpicture.h"
#include "ui/playback/engine/frameconverter.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

using namespace veilcast::media;

namespace {

constexpr std::size_t kInFlight = 4;

void pooled(benchmark::State &state)
{
    const FramePtr source
        = bench::decodedPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    FrameConverter converter;
    std::deque<VideoFramePtr> inFlight;
    double time = 0;
    for (auto _ : state) {
        inFlight.push_back(converter.convert(source.get(), time += 0.04));
        if (inFlight.size() > kInFlight)
            inFlight.pop_front();
        benchmark::DoNotOptimize(inFlight.back()->pixels.data());
    }
}

void fresh(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const FramePtr source = bench::decodedPicture(width, height);
    // The scaler the converter makes for this picture, so only the buffers differ.
    SwsPtr sws(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGRA, SWS_POINT,
                              nullptr, nullptr, nullptr));
    sws_setColorspaceDetails(sws.get(), sws_getCoefficients(SWS_CS_ITU709), 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    std::deque<std::shared_ptr<std::vector<std::uint8_t>>> inFlight;
    for (auto _ : state) {
        auto pixels
            = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * 4 * height);
        uint8_t *dst[4] = {pixels->data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {width * 4, 0, 0, 0};
        sws_scale(sws.get(), source->data, source->linesize, 0, height, dst, dstStride);
        inFlight.push_back(std::move(pixels));
        if (inFlight.size() > kInFlight)
            inFlight.pop_front();
        benchmark::DoNotOptimize(inFlight.back()->data());
    }
}

} // namespace

BENCHMARK(pooled)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(fresh)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
