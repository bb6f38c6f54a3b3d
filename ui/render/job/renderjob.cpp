/*
 * Runs a render function once on a worker thread and carries its progress and outcome back to the
 * thread that owns the job, as queued calls on the job object. The worker reads the cancel flag
 * through its hooks. Each queued call checks a shared alive flag before it touches the job. The
 * outcome is the worker's last posted call, so deliverOutcome joins the finished thread, stores
 * the outcome and only then emits finished().
 */
#include "ui/render/job/renderjob.h"

#include <QMetaObject>

namespace veilcast::render {

RenderJob::RenderJob(RenderFunction render, QObject *parent)
    : QObject(parent)
    , m_render(std::move(render))
{}

RenderJob::~RenderJob()
{
    // Clearing alive first silences any queued call still waiting in the event loop. Setting
    // cancel stops the render, so the join does not wait for a whole film.
    m_alive->store(false);
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

bool RenderJob::start(RenderRequest request, model::CensorPlanPtr plan, SurfaceCaptionPainter caption)
{
    if (m_started)
        return false;
    m_started = true;
    m_running = true;
    // A null plan becomes an empty one, so the worker can always dereference it.
    if (!plan)
        plan = std::make_shared<const model::CensorPlan>();
    // The destructor joins the worker, so `this` outlives every call below; the queued calls it
    // leaves behind are dropped with the object, and `alive` keeps them quiet until then.
    m_worker = std::thread([this, alive = m_alive, request = std::move(request), plan = std::move(plan),
                            caption = std::move(caption)] {
        RenderHooks hooks;
        hooks.cancel = &m_cancel;
        hooks.caption = caption;
        // Every report is copied into its own queued call, so the worker never touches m_progress.
        hooks.progress = [this, alive](const RenderProgress &progress) {
            QMetaObject::invokeMethod(
                this,
                [this, alive, progress] {
                    if (alive->load())
                        deliverProgress(progress);
                },
                Qt::QueuedConnection);
        };
        auto result = m_render(request, *plan, hooks);
        RenderOutcome outcome;
        // A failed result carries the error text; a successful one whose report says cancelled is
        // shown as Cancelled rather than Finished.
        if (!result) {
            outcome.state = RenderOutcome::State::Failed;
            outcome.error = result.error();
        } else {
            outcome.report = std::move(result).value();
            outcome.state
                = outcome.report.cancelled ? RenderOutcome::State::Cancelled : RenderOutcome::State::Finished;
        }
        QMetaObject::invokeMethod(
            this,
            [this, alive, outcome = std::move(outcome)]() mutable {
                if (alive->load())
                    deliverOutcome(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
    return true;
}

void RenderJob::cancel()
{
    m_cancel = true;
}

void RenderJob::deliverProgress(const RenderProgress &progress)
{
    // Progress only counts while the job runs; a report that arrives after the outcome is dropped.
    if (!m_running)
        return;
    m_progress = progress;
    Q_EMIT progressed(m_progress);
}

void RenderJob::deliverOutcome(RenderOutcome outcome)
{
    // The worker has already posted its last call, so this join waits only for the thread to
    // return. Afterwards the destructor finds nothing left to join.
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    m_outcome = std::move(outcome);
    Q_EMIT finished();
}

} // namespace veilcast::render
