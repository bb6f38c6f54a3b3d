#pragma once

#include <cstddef>

namespace veilcast::media {

// The sound the audio graph renders: 32-bit float, interleaved stereo, 48 kHz.
inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;

// Where a stretch of pulled sound lies on the media's own time line. Sound is time-stretched at
// the playback rate (pitch kept), so each frame lies `rate / kOutputRate` media seconds after the
// one before it.
struct SoundRun
{
    double mediaSeconds = 0; // media time of the run's first frame
    double rate = 1;
};

// The programme sound feeding the graph. `pull` runs on the audio callback thread: it must not
// lock, allocate or log.
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    // Fills up to `frames` stereo frames of one continuous run of media time, describes that run
    // in `run` and returns how many frames it wrote; 0 when it has none (paused, starved), and the
    // graph renders silence for the rest of its block. A pull stops where the media time jumps (a
    // seek, a skip), so the graph pulls again for the rest. `offset` is how many frames of the same
    // device block were handed out before this pull: they are heard first.
    virtual std::size_t pull(float *interleaved, std::size_t frames, std::size_t offset,
                             SoundRun &run) noexcept = 0;
};

} // namespace veilcast::media
