/*
 * Serves frame previews off the caller's thread. setSource and requestFrame queue jobs for a
 * worker thread that owns a FrameDecoder, and the worker posts each result to a mailbox that
 * processEvents, called on the owner's thread, drains. A generation number, raised by each
 * setSource, ties jobs and results to one source, so late results of an earlier source are
 * dropped. At most one seek is queued at a time: requests made meanwhile only move the target, and
 * each finished seek draws its picture and starts another if the target has moved away.
 */
#include "ui/playback/engine/framerequester.h"

#include "ui/playback/engine/framedecoder.h"
#include "ui/playback/engine/mailbox.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

namespace veilcast::media {

struct FrameRequester::Worker
{
    struct Job
    {
        int generation = 0;
        bool open = false;
        std::string path;
        double seconds = 0;
    };
    struct Outcome
    {
        int generation = 0;
        bool opened = false;
        std::optional<PlayerError> error;
        int width = 0;
        int height = 0;
        double duration = 0;
        double seconds = 0;
        VideoFramePtr frame;
    };

    Worker()
        : thread([this] { run(); })
    {}
    // Stop is set under the lock so the worker cannot miss it between its check and its wait;
    // abort reaches a FrameDecoder::open in progress through the pointer it was given, and join
    // then waits for the job at hand to end.
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        abort = true;
        changed.notify_all();
        thread.join();
    }

    void submit(Job job)
    {
        {
            std::lock_guard lock(mutex);
            // An open makes every earlier job pointless.
            if (job.open)
                jobs.clear();
            jobs.push_back(std::move(job));
        }
        changed.notify_all();
    }

    void run()
    {
        std::unique_ptr<FrameDecoder> decoder;
        int decoderGeneration = -1;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return stop || !jobs.empty(); });
                // Checked before the queue, so jobs still queued at destruction are dropped.
                if (stop)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Outcome outcome;
            outcome.generation = job.generation;
            if (job.open) {
                decoder.reset();
                decoderGeneration = job.generation;
                // An empty path only lets go of the decoder and posts nothing; setSource has
                // already cleared the source.
                if (job.path.empty())
                    continue;
                auto opened = FrameDecoder::open(job.path, &abort);
                outcome.opened = true;
                if (auto *error = std::get_if<PlayerError>(&opened)) {
                    outcome.error = *error;
                } else {
                    decoder = std::move(std::get<std::unique_ptr<FrameDecoder>>(opened));
                    outcome.width = decoder->width();
                    outcome.height = decoder->height();
                    outcome.duration = decoder->duration();
                    // As a freshly opened player does, the decoder stands on its first picture.
                    outcome.frame = decoder->decodeAt(0);
                }
            } else {
                // With no decoder (a failed open) or a job for another source, the job is dropped
                // and no outcome is posted.
                if (!decoder || job.generation != decoderGeneration)
                    continue;
                outcome.seconds = job.seconds;
                outcome.frame = decoder->decodeAt(job.seconds);
            }
            outcomes.post(std::move(outcome));
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs; // guarded by mutex
    bool stop = false;    // guarded by mutex
    Mailbox<Outcome> outcomes;
    std::atomic<bool> abort{false};
    std::thread thread; // last: starts once the rest is built
};

FrameRequester::FrameRequester()
    : m_worker(std::make_unique<Worker>())
{}

FrameRequester::~FrameRequester() = default;

void FrameRequester::setSource(const std::string &path)
{
    ++m_generation;
    m_hasSource = !path.empty();
    m_hasMetadata = false;
    m_width = m_height = 0;
    m_duration = 0;
    m_error.reset();
    m_position = 0;
    m_frame.reset();
    // A seek for the old source can only post an outcome that processEvents skips, so it is no
    // longer awaited.
    m_seekInFlight = false;
    m_surface.reset();
    m_onDrawn = nullptr;
    m_worker->submit(Worker::Job{m_generation, true, path, 0});
}

void FrameRequester::setWakeCallback(std::function<void()> wake)
{
    m_worker->outcomes.setWake(std::move(wake));
}

void FrameRequester::processEvents()
{
    for (Worker::Outcome &outcome : m_worker->outcomes.take()) {
        if (outcome.generation != m_generation)
            continue;
        if (outcome.opened) {
            if (outcome.error) {
                m_error = outcome.error;
                continue;
            }
            m_hasMetadata = true;
            m_width = outcome.width;
            m_height = outcome.height;
            m_duration = outcome.duration;
            m_position = 0;
            m_frame = std::move(outcome.frame);
            continue;
        }
        m_seekInFlight = false;
        m_position = outcome.seconds;
        // A seek that decoded nothing still moves the position, and the earlier picture stays on
        // screen.
        if (outcome.frame)
            m_frame = std::move(outcome.frame);
        draw();
        // Example: if the target moved from 3.0 to 5.0 while the seek to 3.0 ran, a seek to 5.0
        // starts now, unless 2.0 is within kTolerance.
        if (std::abs(m_target - m_position) > kTolerance)
            requestFrame(m_target, m_surface, m_onDrawn);
    }
}

void FrameRequester::requestFrame(double seconds, std::shared_ptr<FrameSurface> surface,
                                  std::function<void()> onDrawn)
{
    if (!m_hasSource || !surface || !m_hasMetadata || !std::isfinite(seconds))
        return;
    // With an unknown or zero duration, every target clamps to 0.
    m_target = std::clamp(seconds, 0.0, std::max(0.0, m_duration));
    m_surface = std::move(surface);
    m_onDrawn = std::move(onDrawn);
    if (m_seekInFlight)
        return; // the running seek serves the latest target when it completes
    // Within kTolerance of the shown picture, it is drawn again without decoding.
    if (std::abs(m_position - m_target) <= kTolerance) {
        draw();
        return;
    }
    startSeek(m_target);
}

void FrameRequester::startSeek(double seconds)
{
    m_seekInFlight = true;
    if (m_seekObserver)
        m_seekObserver(seconds);
    m_worker->submit(Worker::Job{m_generation, false, {}, seconds});
}

void FrameRequester::draw()
{
    // Nothing is drawn, and onDrawn is not called, until there is a picture and a surface with a
    // nonzero width and height.
    if (!m_surface || m_surface->width() <= 0 || m_surface->height() <= 0 || !m_frame)
        return;
    m_surface->drawFrame(m_frame);
    if (m_onDrawn)
        m_onDrawn();
}

} // namespace veilcast::media
