// Plays a file through the player with a stand-in sound device pulling 1024-frame blocks at
// real-time pace, and reports each shown picture's time minus the audio clock at that moment, and
// the pictures the player dropped because they could no longer be shown on time.
// Usage: avsync_bench FILE [SECONDS]
#include "ui/playback/engine/player.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace veilcast::media;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: avsync_bench FILE [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
    Player player;
    std::mutex mutex;
    std::vector<std::pair<double, double>> shown;  // frame time, error
    std::optional<PlaybackStatistics> atOneSecond; // the counts when the first second was over
    player.setSyncObserver([&](double frame, double clock) {
        std::lock_guard lock(mutex);
        shown.emplace_back(frame, frame - clock);
        if (frame >= 1.0 && !atOneSecond)
            atOneSecond = player.statistics();
    });

    // Like the studio's sound device, the stand-in holds the block it was last given while it
    // asks for the next (an ask late by less than a block is then no gap in the sound), and says
    // so. An ask later than that is an underrun: the device has played out what it held and, as
    // a real one does, goes on from that ask rather than catching up with asks in a row.
    constexpr std::size_t kBlock = 1024;
    const auto blockDuration = std::chrono::nanoseconds(kBlock * 1'000'000'000LL / kOutputRate);
    player.setOutputLatency(static_cast<double>(kBlock) / kOutputRate);
    std::atomic<bool> stop{false};
    std::atomic<int> underruns{0};
    std::thread device([&] {
        std::vector<float> block(kBlock * 2);
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            const auto now = std::chrono::steady_clock::now();
            if (now - next > blockDuration) {
                next = now;
                ++underruns;
            }
            // A pull ends where a written chunk of sound ends: pull on for the rest of the block.
            SoundRun run;
            for (std::size_t got = 0; got < kBlock;) {
                const std::size_t more
                    = player.audioSource().pull(block.data() + got * 2, kBlock - got, got, run);
                if (more == 0)
                    break;
                got += more;
            }
            next += blockDuration;
            std::this_thread::sleep_until(next);
        }
    });

    struct Listener : PlayerListener
    {
        bool ready = false;
        bool ended = false;
        std::string error;
        void onReady() override { ready = true; }
        void onEnd() override { ended = true; }
        void onError(const PlayerError &e) override { error = e.message; }
    } listener;
    player.addListener(&listener);
    player.open(argv[1]);
    while (!listener.ready && listener.error.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        player.processEvents();
    }
    if (!listener.error.empty()) {
        stop = true;
        device.join();
        std::fprintf(stderr, "%s\n", listener.error.c_str());
        return 1;
    }
    player.play();
    auto start = std::chrono::steady_clock::now();
    while (!listener.ended
           && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        player.processEvents();
    }
    player.pause();
    stop = true;
    device.join();

    std::lock_guard lock(mutex);
    double sum = 0;
    double sumAbs = 0;
    int counted = 0;
    std::vector<double> sizes; // |error| of each picture after the first second
    for (auto [frame, error] : shown) {
        if (frame < 1.0) // the first second: start-up
            continue;
        sum += error;
        sumAbs += std::abs(error);
        sizes.push_back(std::abs(error));
        ++counted;
    }
    std::sort(sizes.begin(), sizes.end());
    const double worst = sizes.empty() ? 0 : sizes.back();
    const double p99 = sizes.empty() ? 0 : sizes[sizes.size() * 99 / 100];
    const auto over10 = sizes.end() - std::upper_bound(sizes.begin(), sizes.end(), 0.010);
    double fps = player.metadata().frameRate;
    double lastFrame = shown.empty() ? 0 : shown.back().first;
    int expected = static_cast<int>((lastFrame - 1.0) * fps) + 1;
    const PlaybackStatistics end = player.statistics();
    const PlaybackStatistics first = atOneSecond.value_or(PlaybackStatistics{});
    const long dropped = end.droppedFrames - first.droppedFrames;
    const long offered = dropped + end.shownFrames - first.shownFrames;
    std::printf("pictures shown after the first second: %d of %d\n", counted, expected);
    std::printf("pictures dropped after the first second as too late to show on time: %ld of %ld (%.2f %%); "
                "in the first second: %ld\n",
                dropped, offered,
                offered ? 100.0 * static_cast<double>(dropped) / static_cast<double>(offered) : 0,
                first.droppedFrames);
    std::printf(
        "sync error (picture time - audio clock): mean %.2f ms, mean |error| %.2f ms, max |error| %.2f ms\n",
        counted ? sum / counted * 1000 : 0, counted ? sumAbs / counted * 1000 : 0, worst * 1000);
    std::printf("stand-in device asks later than the block it held (underruns): %d\n", underruns.load());
    std::printf("99th percentile |error| %.2f ms; pictures more than 10 ms off: %ld\n", p99 * 1000,
                static_cast<long>(over10));
    return 0;
}
