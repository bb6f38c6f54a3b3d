#pragma once

#include "ui/timeline/core/peakpyramid.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace veilcast::timeline {

// The waveform of the opened media while its sound is decoded in the background: the decoder
// feeds it (from one or two threads, each its own stretch of the sound), the timeline reads any
// visible stretch at any time and draws what has arrived. Shared between the decoding threads and
// the interface thread; every call is safe from any thread, and each holds the lock only for one
// decoded frame's worth of work (or one read of at most a few hundred columns).
class LiveWaveform
{
public:
    enum class State { Decoding, Done, Failed };

    // `baseBlock` as for PeakPyramid. Until begin() nothing has been decoded.
    explicit LiveWaveform(std::size_t baseBlock = 480);

    // --- The decoder's side.
    // Once the sound is open: `sampleRate` frames per second; `statedFrames` the sound's length
    // as the container states it (0 when unknown; then the decoded length is used once known);
    // `parts` how many stretches the sound may be fed in, in the order of the sound (any of them
    // at once, from several threads); each runs to the start of the next one started.
    void begin(int sampleRate, std::uint64_t statedFrames, std::size_t parts = 1);
    // Part `part` starts at frame `firstFrame` of the sound; call before feeding it. Starting a
    // part again drops what it had. `frames`, when known, is how long it is expected to be; 0 takes
    // an equal share of the rest of the sound.
    void startPart(std::size_t part, std::uint64_t firstFrame, std::uint64_t frames = 0);
    // The decoder gave up on `part`; the part before it goes on through its stretch instead.
    void dropPart(std::size_t part);
    void addInterleaved(std::size_t part, std::span<const float> samples, int channels);
    void addPlanar(std::size_t part, std::span<const float *const> channels, std::size_t frames);
    void finish(State state);

    // --- The reader's side.
    State state() const;
    // Frames per finest block (immutable).
    std::size_t baseBlock() const { return m_baseBlock; }
    int sampleRate() const;
    // Per column of the stretch from `startMs` to `endMs` (columns of equal width, the first
    // starting at `startMs`): the level 0..1 (mean absolute of the loudest channel × 3.5,
    // clipped), or none where the sound of the column has not all been decoded yet. Columns
    // outside the sound (before 0, after its end once the end is known) are 0.
    std::vector<std::optional<double>> levels(double startMs, double endMs, std::size_t columns) const;
    // The sound's length in ms once known (as stated, then as decoded); 0 before.
    double lengthMs() const;
    // How much of the sound has been decoded, 0..1 (1 once done; 0 while the length is unknown).
    double progress() const;
    // Bytes held by the summary (for the memory budget).
    std::size_t memoryBytes() const;

private:
    struct Part
    {
        std::uint64_t firstFrame = 0;
        PeakPyramid pyramid;
        bool active = false; // started and not dropped
    };
    // The frame where the sound ends, when known; guarded by m_mutex.
    std::optional<double> knownEnd() const;
    std::optional<double> levelAt(double from, double to, std::optional<double> end) const;

    const std::size_t m_baseBlock; // immutable
    mutable std::mutex m_mutex;
    // All below guarded by m_mutex.
    int m_sampleRate = 0;
    std::uint64_t m_statedFrames = 0;
    std::vector<Part> m_parts;
    State m_state = State::Decoding;
};

} // namespace veilcast::timeline
