// Times the frame requester: an accurate seek and decode of one picture at each given time
// (uncached), a request the requester answers from the picture it holds (cached), and a scrub
// forwards: ten requests 0.2 s apart from the first time, as a pointer moving along the timeline
// asks for them.
// Usage: frameseek_bench FILE SECONDS...
#include "ui/playback/engine/framerequester.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameseek_bench FILE SECONDS...\n");
        return 2;
    }
    FrameRequester requester;
    requester.setSource(argv[1]);
    while (!requester.hasMetadata() && !requester.error()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
            std::this_thread::sleep_for(std::chrono::microseconds(100));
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
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            requester.processEvents();
        }
        scrub.push_back(msSince(start));
    }
    std::printf("uncached median %.2f ms\n", median(uncached));
    std::printf("scrub forwards from %.3f s, 0.2 s steps: median %.2f ms a step\n", from, median(scrub));
    std::printf("cached median, surface already showing it: 320x180 %.3f ms, %dx%d %.3f ms\n",
                median(cachedThumbnail), requester.videoWidth(), requester.videoHeight(), median(cachedFull));
    std::printf("cached median, drawn onto a new 320x180 surface: %.3f ms\n", median(cachedNewSurface));
    return 0;
}
