#pragma once

#include "ui/model/result.h"
#include "ui/timeline/core/livewaveform.h"
#include "ui/timeline/core/peaks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace veilcast::media {

// The text of the error a cancelled decode returns; callers that cancelled never show it.
inline constexpr char kWaveformCancelled[] = "Waveform decoding was cancelled";

struct WaveformOptions
{
    std::size_t buckets = timeline::kWaveformBuckets;
    // Two threads sharing the sound where the container seeks exactly; 1 decodes in one pass.
    int threads = 2;
};

// The waveform summary of a media file's sound (the first channel of its main audio stream), as
// extractPeaks would give for the whole decoded channel. The sound is streamed: memory stays the
// same whatever the file's length. Fails with a readable text when the file cannot be opened, has
// no audio, or yields fewer samples than buckets.
Result<std::vector<double>> decodeWaveform(const std::string &path, std::stop_token stop = {},
                                           WaveformOptions options = {});

// Computes waveforms in the background, one at a time: a new request cancels the one before, so a
// later file always wins. The callback runs on the worker thread; hand its result to your own
// thread (a queued Qt invocation, for instance) and compare the request number with the latest.
// A cancelled request never calls back.
class WaveformWorker
{
public:
    using Callback = std::function<void(std::uint64_t request, Result<std::vector<double>> peaks)>;

    WaveformWorker() = default;
    ~WaveformWorker() { cancel(); }
    WaveformWorker(const WaveformWorker &) = delete;
    WaveformWorker &operator=(const WaveformWorker &) = delete;

    std::uint64_t request(std::string path, Callback done, WaveformOptions options = {});
    // Stops the running request and waits for its thread; returns at once when idle.
    void cancel();

private:
    std::jthread m_thread;
    std::uint64_t m_lastRequest = 0;
};

// Fills `waveform` with the sound of a media file (every channel of its main audio stream, per
// frame the loudest), on two threads sharing the sound where the container seeks exactly
// (`threads` 1 decodes in one pass), and ends it as Done, or as Failed with the reason returned. Blocks until
// then; the waveform can be read from other threads meanwhile.
Status fillLiveWaveform(const std::string &path, timeline::LiveWaveform &waveform, std::stop_token stop = {},
                        int threads = 2);

// Fills live waveforms in the background, one at a time: start() returns the new waveform at once
// (empty until the sound is open, then filling as it is decoded) and cancels the one before, which
// ends as Failed. The interface keeps the pointer and reads it on every repaint.
class LiveWaveformWorker
{
public:
    LiveWaveformWorker() = default;
    ~LiveWaveformWorker() { cancel(); }
    LiveWaveformWorker(const LiveWaveformWorker &) = delete;
    LiveWaveformWorker &operator=(const LiveWaveformWorker &) = delete;

    std::shared_ptr<const timeline::LiveWaveform> start(std::string path, int threads = 2);
    // Stops the running decode and waits for its thread; returns at once when idle.
    void cancel();

private:
    std::jthread m_thread;
};

} // namespace veilcast::media
