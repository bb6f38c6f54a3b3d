// The timeline of a heavily censored two-hour film: 5,000 cues, 1,500 subtitle lines and a decoded
// waveform, bound to the controller in a 1600 × 360 view. Figures: a full repaint at zoom 1 and at
// the deepest zoom, a playhead move during playback (only the strips it leaves and enters), and
// one step of a cue drag with the repaint it causes.
#include "bench/workspace/benchstudio.h"
#include "ui/timeline/core/livewaveform.h"
#include "ui/timeline/core/timelinescale.h"
#include "ui/timeline/widgets/lanepainter.h"
#include "ui/timeline/widgets/timeline.h"
#include "ui/timeline/widgets/timelinelanes.h"
#include "ui/workspace/core/keyvaluestore.h"
#include "ui/workspace/widgets/studiobindings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace veilcast;

namespace {

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// 1,500 lines spread over the film, a few seconds each.
std::vector<subtitles::SubtitleTrack> filmSubtitles()
{
    subtitles::SubtitleList lines;
    for (int i = 0; i < 1500; ++i) {
        const double start = i * (bench::kFilmMs / 1500);
        lines.push_back(
            {"sub-" + std::to_string(i), start, start + 3200, "Line number " + std::to_string(i)});
    }
    std::vector<subtitles::SubtitleTrack> tracks;
    tracks.push_back({"track-bench", "English", std::move(lines), true});
    return tracks;
}

// Two hours of stereo sound at 48 kHz, fed as a decoder would, speech-like levels on one channel.
std::shared_ptr<timeline::LiveWaveform> filmWaveform()
{
    auto waveform = std::make_shared<timeline::LiveWaveform>();
    const std::uint64_t frames = static_cast<std::uint64_t>(bench::kFilmMs / 1000 * 48000);
    waveform->begin(48000, frames, 1);
    waveform->startPart(0, 0);
    std::vector<float> chunk(2 * 4800);
    for (std::uint64_t at = 0; at < frames; at += 4800) {
        const double level = 0.2 + 0.6 * std::abs(std::sin(static_cast<double>(at) / 48000 / 3));
        for (std::size_t i = 0; i < 4800; ++i) {
            chunk[2 * i] = static_cast<float>(level * std::sin(static_cast<double>(at + i) * 0.05));
            chunk[2 * i + 1] = 0;
        }
        waveform->addInterleaved(0, chunk, 2);
    }
    waveform->finish(timeline::LiveWaveform::State::Done);
    return waveform;
}

struct BoundTimeline
{
    BoundTimeline()
        : timeline(&store)
    {
        studio.controller.setSubtitleTracks(filmSubtitles());
        workspace::bindTimeline(studio.controller, timeline);
        timeline.setWaveform({waveform, {}});
        timeline.resize(1600, 360);
        timeline.show();
        timeline.lanes()->installEventFilter(&counter);
        QCoreApplication::processEvents();
        counter.paints = 0;
    }

    bench::Studio studio;
    std::shared_ptr<timeline::LiveWaveform> waveform = filmWaveform();
    workspace::MemoryKeyValueStore store;
    timeline::Timeline timeline;
    PaintCounter counter;
};

void reportPaints(benchmark::State &state, int paints)
{
    state.counters["paints_per_step"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    if (paints < state.iterations())
        state.SkipWithError("a step was not painted");
}

// Everything drawn anew: ruler, rows, 5,000 cue blocks, 1,500 lines, the waveform.
void BM_TimelineFullRepaint(benchmark::State &state, BoundTimeline &b, bool deepest)
{
    const double zoom = deepest ? timeline::maxZoom(bench::kFilmMs) : 1;
    b.timeline.setZoom(zoom);
    // In the middle of the film, where cues and lines are as dense as anywhere.
    b.timeline.setScrollLeft(b.timeline.model().contentWidth() / 2);
    QCoreApplication::processEvents();
    b.counter.paints = 0;
    for (auto _ : state) {
        b.timeline.lanes()->modelChanged();
        b.timeline.lanes()->repaint();
    }
    reportPaints(state, b.counter.paints);
    state.counters["zoom"] = zoom;
    state.counters["visible_ms"]
        = b.timeline.model().timeAt(b.timeline.model().viewportWidth) - b.timeline.model().timeAt(0);
    b.timeline.setZoom(1);
}

// Playback moves the playhead by one display refresh: only its strips are painted, from the cache.
void BM_TimelinePlayheadMove(benchmark::State &state, BoundTimeline &b)
{
    timeline::TimelineLanes &lanes = *b.timeline.lanes();
    lanes.repaint();
    b.counter.paints = 0;
    double now = bench::kFilmMs / 3;
    for (auto _ : state) {
        const QRect before = timeline::playheadRect(b.timeline.model(), lanes.height());
        now += 20000; // a few pixels at zoom 1, so every step really moves the line
        b.timeline.setCurrentTimeMs(now);
        // What the display refresh would paint: the strip the line left and the one it entered.
        lanes.repaint(QRegion(before).united(timeline::playheadRect(b.timeline.model(), lanes.height())));
    }
    reportPaints(state, b.counter.paints);
}

// One step of a cue drag: the controller's change, the timeline taking the new inputs and painting.
void BM_TimelineDragStep(benchmark::State &state, BoundTimeline &b)
{
    QCoreApplication::processEvents();
    b.counter.paints = 0;
    b.studio.controller.beginGesture();
    int step = 1;
    for (auto _ : state) {
        const model::Cue moved = b.studio.moved(step++);
        b.studio.controller.onUpdateCueTimes(moved.id(), moved.startMs(), moved.endMs());
        b.timeline.lanes()->repaint();
    }
    b.studio.controller.endGesture();
    reportPaints(state, b.counter.paints);
}

// A document of 50,000 cues handed in whole (open, undo): the rows and blocks made anew.
void BM_TimelineInputs50k(benchmark::State &state, BoundTimeline &b)
{
    timeline::TimelineInputs inputs = b.timeline.model().inputs;
    inputs.cues = bench::bigProject(50000).cues();
    for (auto _ : state) {
        b.timeline.setInputs(inputs);
        inputs.cues.front() = model::Cue(inputs.cues.front()).setStartMs(inputs.cues.front().startMs() + 1);
    }
    b.timeline.lanes()->repaint();
}

// The two-hour waveform: what it holds.
void BM_LiveWaveformMemory(benchmark::State &state, BoundTimeline &b)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(b.waveform->memoryBytes());
    state.counters["memory_MB"] = static_cast<double>(b.waveform->memoryBytes()) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built once for all figures: feeding two hours of sound takes a few seconds.
    BoundTimeline bound;
    benchmark::RegisterBenchmark("BM_TimelineFullRepaint/zoom1", BM_TimelineFullRepaint, std::ref(bound),
                                 false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TimelineFullRepaint/deepest", BM_TimelineFullRepaint, std::ref(bound),
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TimelinePlayheadMove", BM_TimelinePlayheadMove, std::ref(bound))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_TimelineDragStep", BM_TimelineDragStep, std::ref(bound))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TimelineInputs50k", BM_TimelineInputs50k, std::ref(bound))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LiveWaveformMemory", BM_LiveWaveformMemory, std::ref(bound));
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
