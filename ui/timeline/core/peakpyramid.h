#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veilcast::timeline {

// The waveform at every zoom: sums of absolute levels over blocks of about 10 ms, and above them
// levels of ever larger blocks (each twice the one below), so any stretch is summed from a few
// blocks whatever its length. Fed once from start to end with the sound's frames; every channel
// counts (per frame the loudest channel), so the centre dialogue of a 5.1 film shows.
class PeakPyramid
{
public:
    // `baseBlock` frames per finest block: 480 is 10 ms at 48 kHz.
    explicit PeakPyramid(std::size_t baseBlock = 480);

    // Interleaved frames of `channels` samples each.
    void addInterleaved(std::span<const float> samples, int channels);
    // `frames` frames, one array per channel (as decoders hand out planar sound).
    void addPlanar(std::span<const float *const> channels, std::size_t frames);
    // Room for a sound of `frames` frames, so feeding never moves the finest blocks.
    void reserve(std::uint64_t frames);

    std::uint64_t frameCount() const { return m_frames; }
    std::size_t levelCount() const { return m_levels.size(); }
    std::size_t baseBlock() const { return m_baseBlock; }
    std::size_t memoryBytes() const;

    // Sum of the loudest channel's absolute values over frames [from, to) (clamped to what has
    // been fed), from at most two blocks per level. Exact where both ends fall on edges of the
    // finest blocks; inside a finest block the share is taken in proportion to its length.
    double absSum(double from, double to) const;

    // `columns` levels 0..1 for the stretch from `start` to `end` (fractions of the whole sound):
    // per column the mean absolute level × 3.5, clipped at 1. Empty without sound or columns.
    std::vector<double> levels(double start, double end, std::size_t columns) const;

private:
    struct Level
    {
        std::uint64_t blockFrames = 0;
        std::vector<float> sums; // absolute sums per whole block
    };
    template<typename LoudestSum> void addFrames(std::size_t frames, LoudestSum loudestSum);
    void closeBlock();
    // The finest block `block` (the open one after the closed ones): its sum and its frames.
    double baseSum(std::size_t block) const;
    double baseFrames(std::size_t block) const;

    std::size_t m_baseBlock;
    std::uint64_t m_frames = 0;
    double m_openSum = 0;
    std::size_t m_openFrames = 0;
    std::vector<Level> m_levels;
};

} // namespace veilcast::timeline
