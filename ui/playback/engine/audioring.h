#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veilcast::media {

// Single-producer single-consumer ring of interleaved stereo float samples between the audio
// decoder (writer) and the audio callback (reader). Every written block is stamped with the
// media time of its first sample and the playback rate it was made for, so the reader knows
// the media time of whatever it hands out: that is the audio clock.
//
// The reader never locks or allocates. Indexes are absolute frame counts that only grow.
class AudioRing
{
public:
    static constexpr std::size_t kChannels = 2;

    // Capacity is rounded up to a power of two.
    explicit AudioRing(std::size_t capacityFrames, std::size_t stampSlots = 1024);

    // Writer side.
    std::size_t bufferedFrames() const noexcept;
    std::size_t capacityFrames() const noexcept { return m_mask + 1; }
    // Writes the whole block or nothing (when it does not fit).
    bool write(const float *interleaved, std::size_t frames, double mediaSeconds, double rate, int serial);
    // Everything written so far becomes stale: the reader skips it. Used on seeks.
    void discardAll();

    // Reader side (audio thread). A read hands out sound of one written block at most, so what it
    // hands out is continuous in media time.
    struct ReadInfo
    {
        double mediaSeconds = 0; // of the first frame handed out
        double rate = 1;
        int serial = 0;
    };
    std::size_t read(float *interleaved, std::size_t frames, ReadInfo &info) noexcept;

private:
    struct Stamp
    {
        std::uint64_t start = 0;
        double mediaSeconds = 0;
        double rate = 1;
        int serial = 0;
    };

    std::size_t m_mask;
    std::vector<float> m_samples;          // frames * kChannels; regions owned by writer or reader by index
    std::vector<Stamp> m_stamps;           // likewise, by stamp index
    std::atomic<std::uint64_t> m_write{0}; // written by the writer
    std::atomic<std::uint64_t> m_read{0};  // written by the reader
    std::atomic<std::uint64_t> m_discardBefore{0}; // written by the writer
    std::atomic<std::uint64_t> m_stampWrite{0};    // written by the writer
    std::atomic<std::uint64_t> m_stampRead{0};     // written by the reader: the stamp in use
    std::atomic<std::uint64_t> m_stampDiscard{0};  // written by the writer
};

} // namespace veilcast::media
