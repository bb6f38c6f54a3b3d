#pragma once

#include "ui/playback/engine/skipstretches.h"

#include <array>
#include <limits>

namespace veilcast::media {

// Tells the demuxer when to leave a skip stretch: once every stream has been read up to the
// stretch's start, so that nothing before the start goes missing, and once per stretch, so the
// packets read again after a jump do not trigger it anew. A stream lagging the furthest one by
// more than kLagSeconds counts as there (it has ended, or is sparse).
class SkipWatch
{
public:
    static constexpr int kMaxStreams = 2;
    static constexpr double kLagSeconds = 2.0;

    explicit SkipWatch(std::array<bool, kMaxStreams> present);

    // A seek: positions are forgotten and every stretch may be jumped again.
    void restart();
    // After reading a packet of `stream` that holds nothing before `seconds` (its decode time).
    void read(int stream, double seconds);
    // How far `stream` has been read; -infinity before its first packet.
    double position(int stream) const { return m_position.at(static_cast<std::size_t>(stream)); }
    // The stretch the demuxer has run into, if it is time to jump.
    const SkipStretch *due(const SkipStretches &stretches) const;
    // The demuxer has jumped to the landing (`reread`: by seeking back, so positions start over)
    // or decided to read through the stretch.
    void jumped(const SkipStretch &stretch, bool reread);

private:
    static constexpr double kNever = -std::numeric_limits<double>::infinity();
    std::array<bool, kMaxStreams> m_present;
    std::array<double, kMaxStreams> m_position{kNever, kNever};
    double m_doneUntil = kNever; // stretches landing at or before this are left already
};

} // namespace veilcast::media
