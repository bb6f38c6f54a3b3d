#pragma once

#include "ui/model/censorplan.h"
#include "ui/render/engine/renderer.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace veilcast::render {

// How a render ended.
struct RenderOutcome
{
    enum class State { Finished, Cancelled, Failed };
    State state = State::Failed;
    std::string error; // the user-facing text when it failed
    RenderReport report;
};

// One render on a worker thread, for the studio's render dialog: progress and the end arrive as
// signals on the thread that owns the job; cancel() may be called at any time. A job renders
// once. Destroying a running job cancels it and waits for the worker, so nothing is left behind
// under the output's name.
class RenderJob : public QObject
{
    Q_OBJECT
public:
    // `render` runs on the job's worker thread.
    explicit RenderJob(RenderFunction render, QObject *parent = nullptr);
    ~RenderJob() override;

    // False (and nothing happens) when the job has already been started. The plan is shared with
    // the worker, which only reads it.
    bool start(RenderRequest request, model::CensorPlanPtr plan, SurfaceCaptionPainter caption = {});
    void cancel();

    bool running() const { return m_running; }
    const RenderProgress &progress() const { return m_progress; }
    // Set once finished() has been emitted.
    const std::optional<RenderOutcome> &outcome() const { return m_outcome; }

Q_SIGNALS:
    void progressed(const veilcast::render::RenderProgress &progress);
    void finished();

private:
    void deliverProgress(const RenderProgress &progress);
    void deliverOutcome(RenderOutcome outcome);

    RenderFunction m_render;
    std::atomic<bool> m_cancel{false};      // any thread writes, the worker reads
    std::thread m_worker;                   // owner thread only
    bool m_started = false;                 // owner thread only
    bool m_running = false;                 // owner thread only
    RenderProgress m_progress;              // owner thread only
    std::optional<RenderOutcome> m_outcome; // owner thread only
    // Shared with the worker's queued calls, which do nothing once the job is gone.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace veilcast::render
