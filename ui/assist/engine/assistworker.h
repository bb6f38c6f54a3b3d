#pragma once

#include <functional>
#include <stop_token>
#include <thread>

namespace veilcast::assist {

// Runs one assistant job at a time on its own thread: a new job stops the one before (which then
// reports nothing), and the owner going away stops and waits for the running one. The job runs on
// the worker's thread; it hands its result to the owner's thread itself.
class AssistWorker
{
public:
    AssistWorker() = default;
    ~AssistWorker() { cancel(); }
    AssistWorker(const AssistWorker &) = delete;
    AssistWorker &operator=(const AssistWorker &) = delete;

    void start(std::function<void(std::stop_token)> job)
    {
        cancel();
        m_thread = std::jthread([job = std::move(job)](std::stop_token stop) { job(stop); });
    }
    // Stops the running job and waits for its thread; returns at once when idle.
    void cancel()
    {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
    }

private:
    std::jthread m_thread;
};

} // namespace veilcast::assist
