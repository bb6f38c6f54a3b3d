// Masks of one 1920 x 1080 display frame: three 40 % x 40 % boxes, blurred (radius 24) or
// pixelated (block 16), by the studio's renderer and by FFmpeg's gblur / pixelize filters on
// the same three regions of the same picture, each on one thread.
#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/masks/maskrenderer.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace veilcast;

namespace {

// Every box below is taken as a fraction of this size, so with kSize 0.4 each one covers 768 x 432
// pixels on both sides.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Three boxes that do not overlap: two along the top, one at the bottom centre.
struct Region
{
    double x;
    double y;
};
// Box 2 starts at y 0.6, below the other two, which end at 0.4; boxes 0 and 1 span x 0 to 0.4 and
// 0.6 to 1.0.
constexpr Region kRegions[] = {{0.0, 0.0}, {0.6, 0.0}, {0.3, 0.6}};
constexpr double kSize = 0.4;

// The fixed seed gives the same picture on every run and to both sides; the gradients plus up to
// 31 of noise give blur and pixelate detail to work on.
media::VideoFrame pictureFrame()
{
    media::VideoFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.stride = kWidth * 4;
    frame.pixels.resize(static_cast<size_t>(frame.stride) * kHeight);
    std::mt19937 random(1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t *p = frame.pixels.data() + static_cast<size_t>(y) * frame.stride + x * 4;
            // The cast wraps large values: at x 1919 the gradient is 239, and with 31 of noise the
            // sum 270 becomes 14.
            p[0] = static_cast<std::uint8_t>(x / 8 + (random() & 31));
            p[1] = static_cast<std::uint8_t>(y / 5 + (random() & 31));
            p[2] = static_cast<std::uint8_t>((x + y) / 12 + (random() & 31));
            p[3] = 255;
        }
    return frame;
}

// Each region gets its own cue with the same action and amount, all spanning 0 to 1000.
std::vector<model::Cue> cues(const char *action, const char *param, int amount)
{
    std::vector<model::Cue> list;
    for (const auto &region : kRegions) {
        model::Cue cue = model::Cue::make("c", "video", action, 0, 1000, "nudity", "high");
        cue.setBox({region.x, region.y, kSize, kSize});
        cue.setParam(param, amount);
        list.push_back(cue);
    }
    return list;
}

void runStudio(benchmark::State &state, const char *action, const char *param, int amount)
{
    const media::VideoFrame frame = pictureFrame();
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    const playback::PixelSurface surface{pixels.data(), kWidth, kHeight, kWidth};
    const model::CensorPlan plan = model::CensorPlan::build(cues(action, param, amount));
    playback::MaskRenderer renderer;
    for (auto _ : state) {
        // planMasks runs inside the loop, so turning the plan into masks for this time and size is
        // counted with the drawing.
        renderer.render(surface, &frame, playback::planMasks(plan, 500'000, kWidth, kHeight, kWidth));
        benchmark::DoNotOptimize(pixels.data());
        // Together with DoNotOptimize, this keeps the renderer's writes into the pixels from being
        // dropped as unused.
        benchmark::ClobberMemory();
    }
}

// FFmpeg gets the picture in the planar form its filters work in natively, so no conversion
// is counted against it; the studio's renderer works on the packed display pixels.
void runFfmpeg(benchmark::State &state, const std::string &filter)
{
    // split=3 copies the one input into three branches, each cropped to its box, filtered and
    // ended in its own sink. For region 2 the crop is 768:432:576:648.
    std::string description
        = "buffer@in=video_size=1920x1080:pix_fmt=gbrp:time_base=1/25:pixel_aspect=1/1,split=3";
    for (int i = 0; i < 3; ++i)
        description += "[s" + std::to_string(i) + "]";
    const int w = static_cast<int>(kWidth * kSize);
    const int h = static_cast<int>(kHeight * kSize);
    for (int i = 0; i < 3; ++i)
        description += ";[s" + std::to_string(i) + "]crop=" + std::to_string(w) + ":" + std::to_string(h)
                       + ":" + std::to_string(static_cast<int>(kRegions[i].x * kWidth)) + ":"
                       + std::to_string(static_cast<int>(kRegions[i].y * kHeight)) + "," + filter
                       + ",buffersink@out" + std::to_string(i);

    media::FilterGraphPtr graph(avfilter_graph_alloc());
    // One thread, as the studio's renderer uses, so the times compare like with like.
    graph->nb_threads = 1;
    AVFilterInOut *inputs = nullptr;
    AVFilterInOut *outputs = nullptr;
    // Every link is closed inside the description, so the returned open ends are not needed and
    // are freed at once.
    int error = avfilter_graph_parse2(graph.get(), description.c_str(), &inputs, &outputs);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    // error keeps the parse's code if parsing failed, otherwise the configuration's.
    if (error < 0 || (error = avfilter_graph_config(graph.get(), nullptr)) < 0) {
        state.SkipWithError(("filter graph: " + media::ffmpegError(error)).c_str());
        return;
    }
    // These names must match the instance names written into the description.
    AVFilterContext *source = avfilter_graph_get_filter(graph.get(), "buffer@in");
    AVFilterContext *sinks[3];
    for (int i = 0; i < 3; ++i)
        sinks[i] = avfilter_graph_get_filter(graph.get(), ("buffersink@out" + std::to_string(i)).c_str());

    if (!source || !sinks[0] || !sinks[1] || !sinks[2]) {
        state.SkipWithError("filter graph without its ends");
        return;
    }
    media::FramePtr input = media::makeFrame();
    input->format = AV_PIX_FMT_GBRP;
    input->width = kWidth;
    input->height = kHeight;
    // Alignment 0 lets FFmpeg choose the padding, so rows may be wider than kWidth; the copy below
    // indexes by linesize for that reason.
    if (av_frame_get_buffer(input.get(), 0) < 0) {
        state.SkipWithError("could not allocate the picture");
        return;
    }
    const media::VideoFrame picture = pictureFrame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t *p = picture.row(y) + x * 4;
            // gbrp stores its planes as G, B, R, while the packed pixels hold B, G, R, A.
            input->data[0][y * input->linesize[0] + x] = p[1]; // G
            input->data[1][y * input->linesize[1] + x] = p[0]; // B
            input->data[2][y * input->linesize[2] + x] = p[2]; // R
        }
    media::FramePtr output = media::makeFrame();
    std::int64_t pts = 0;
    for (auto _ : state) {
        input->pts = pts++;
        // KEEP_REF makes the source take a new reference, so input keeps its picture and is fed
        // again on the next iteration.
        if (av_buffersrc_add_frame_flags(source, input.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
            state.SkipWithError("could not feed the filter graph");
            return;
        }
        for (AVFilterContext *sink : sinks) {
            // Each sink gives back one cropped, filtered frame per input; unref empties output so
            // the next sink can fill it.
            if (av_buffersink_get_frame(sink, output.get()) >= 0) {
                benchmark::DoNotOptimize(output->data[0]);
                av_frame_unref(output.get());
            }
        }
    }
}

void BM_Blur_Studio(benchmark::State &state)
{
    // The same amount goes to both sides: 24 here and sigma 24 for gblur, 16 for both pixelate
    // runs.
    runStudio(state, "blur", "blurRadius", 24);
}
void BM_Blur_FfmpegGblur(benchmark::State &state)
{
    runFfmpeg(state, "gblur=sigma=24");
}
void BM_Pixelate_Studio(benchmark::State &state)
{
    runStudio(state, "pixelate", "pixelBlockSize", 16);
}
void BM_Pixelate_FfmpegPixelize(benchmark::State &state)
{
    runFfmpeg(state, "pixelize=w=16:h=16");
}

} // namespace

BENCHMARK(BM_Blur_Studio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur_FfmpegGblur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixelate_Studio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixelate_FfmpegPixelize)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
