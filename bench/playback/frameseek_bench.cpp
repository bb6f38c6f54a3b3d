// Times the frame requester: an accurate seek and decode of one picture at each given time
// (uncached; the bench sleeps until the requester wakes it, as the interface thread does), a
// request the requester answers from the picture it holds (cached), and a scrub forwards: ten
// requests 0.2 s apart from the first time, as a pointer moving along the timeline asks for them.
// Usage: frameseek_bench FILE SECONDS...
#include "ui/playback/engine/framerequester.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

using namespace veilcast::media;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sleeps until the requester's thread has something for this one, as an interface thread that is
// woken by it does (polling instead would take CPU time from the decoder on a small machine).
class Waker
{
public:
    std::function<void()> callback()
    {
        return [this] {
            {
                std::lock_guard lock(m_mutex);
                m_woken = true;
            }
            m_changed.notify_one();
        };
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_woken; });
        m_woken = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameseek_bench FILE SECONDS...\n");
        return 2;
    }
    FrameRequester requester;
    Waker waker;
    requester.setWakeCallback(waker.callback());
    requester.setSource(argv[1]);
    while (!requester.hasMetadata() && !requester.error()) {
        waker.wait();
        requester.processEvents();
    }
    if (requester.error()) {
        std::fprintf(stderr, "%s\n", requester.error()->message.c_str());
        return 1;
    }
    auto full = std::make_shared<ImageSurface>(requester.videoWidth(), requester.videoHeight());
    auto thumbnail = std::make_shared<ImageSurface>(320, 180);

    std::vector<double> uncached;
    std::vector<double> cachedThumbnail;
    std::vector<double> cachedFull;
    std::vector<double> cachedNewSurface;
    for (int i = 2; i < argc; ++i) {
        double seconds = std::atof(argv[i]);
        bool drawn = false;
        auto start = Clock::now();
        requester.requestFrame(seconds, thumbnail, [&] { drawn = true; });
        while (!drawn) {
            waker.wait();
            requester.processEvents();
        }
        uncached.push_back(msSince(start));
        std::printf("seek %.3f s: %.1f ms\n", seconds, uncached.back());
        for (int repeat = 0; repeat < 20; ++repeat) {
            start = Clock::now();
            requester.requestFrame(seconds + 0.01, thumbnail);
            cachedThumbnail.push_back(msSince(start));
            start = Clock::now();
            requester.requestFrame(seconds + 0.01, full);
            cachedFull.push_back(msSince(start));
            // The held picture scaled onto a surface that has not shown it yet.
            auto fresh = std::make_shared<ImageSurface>(320, 180);
            start = Clock::now();
            requester.requestFrame(seconds + 0.01, fresh);
            cachedNewSurface.push_back(msSince(start));
        }
    }
    std::vector<double> scrub;
    const double from = std::atof(argv[2]);
    for (int step = 1; step <= 10; ++step) {
        bool drawn = false;
        const auto start = Clock::now();
        requester.requestFrame(from + 0.2 * step, thumbnail, [&] { drawn = true; });
        while (!drawn) {
            waker.wait();
            requester.processEvents();
        }
        scrub.push_back(msSince(start));
    }
    std::printf("uncached median %.2f ms\n", median(uncached));
    // The first seek of the process also pays for first touching the decoder's and the converter's
    // picture buffers, which later seeks reuse.
    std::printf("first seek of the process %.1f ms, median of the others %.2f ms\n", uncached.front(),
                median(std::vector<double>(uncached.begin() + 1, uncached.end())));
    std::printf("scrub forwards from %.3f s, 0.2 s steps: median %.2f ms a step\n", from, median(scrub));
    std::printf("cached median, surface already showing it: 320x180 %.3f ms, %dx%d %.3f ms\n",
                median(cachedThumbnail), requester.videoWidth(), requester.videoHeight(), median(cachedFull));
    std::printf("cached median, drawn onto a new 320x180 surface: %.3f ms\n", median(cachedNewSurface));
    return 0;
}
