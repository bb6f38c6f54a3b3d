#pragma once

#include <cstddef>

namespace veilcast::media {

// The sound the audio graph renders: 32-bit float, interleaved stereo, 48 kHz.
inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;

// The programme sound feeding the graph's source node. `pull` runs on the audio callback
// thread: it must not lock, allocate or log. It fills up to `frames` stereo frames and returns
// how many it wrote; the graph renders silence for the rest (an underrun or a paused player).
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    virtual std::size_t pull(float *interleaved, std::size_t frames) noexcept = 0;
};

} // namespace veilcast::media
