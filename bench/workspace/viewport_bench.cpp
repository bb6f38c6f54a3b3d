// One step of a cue drag on a 5,000-cue document with the picture bound to the controller: the
// controller's work plus the viewport taking the new cues and, in the second figure, painting
// the whole 1280×720 view (the 1080p frame scaled, the active masks rendered) before the next
// step, which is what the user waits for.
#include "bench/workspace/benchstudio.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/workspace/widgets/studiobindings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

using namespace veilcast;

namespace {

// Counts the view's paints, so a figure is only reported if each step really painted once.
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

struct BoundStudio
{
    BoundStudio()
    {
        workspace::bindViewport(studio.controller, viewport);
        // The player's media name is only shown; the frame comes from the stand-in player.
        viewport.setVideoSource(QStringLiteral("night_shift.mkv"));
        viewport.resize(1280, 720);
        viewport.show();
        viewport.installEventFilter(&counter);
        QCoreApplication::processEvents();
        counter.paints = 0;
    }

    bench::Studio studio;
    playback::VideoViewport viewport;
    PaintCounter counter;
};

// The viewport takes the new cues; its paint is left to the next display refresh.
void BM_DragStepWithViewport(benchmark::State &state)
{
    BoundStudio bound;
    bound.studio.controller.beginGesture();
    int step = 1;
    for (auto _ : state)
        bound.studio.controller.onUpdateCue(bound.studio.moved(step++));
    bound.studio.controller.endGesture();
}
BENCHMARK(BM_DragStepWithViewport)->Unit(benchmark::kMillisecond);

// The same with the paint included: repaint() draws the view now, then the posted events (the
// update the new cues asked for, the child widgets' moves) are delivered.
void BM_DragStepWithViewportPaint(benchmark::State &state)
{
    BoundStudio bound;
    bound.studio.controller.beginGesture();
    int step = 1;
    for (auto _ : state) {
        bound.studio.controller.onUpdateCue(bound.studio.moved(step++));
        bound.viewport.repaint();
        QCoreApplication::processEvents();
    }
    bound.studio.controller.endGesture();
    state.counters["paints_per_step"]
        = benchmark::Counter(bound.counter.paints, benchmark::Counter::kAvgIterations);
    if (bound.counter.paints < state.iterations())
        state.SkipWithError("a step was not painted");
}
BENCHMARK(BM_DragStepWithViewportPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // No display is needed; a set QT_QPA_PLATFORM (e.g. xcb to watch it) wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
