#pragma once

#include "ui/playback/engine/skipstretches.h"

#include <vector>

namespace veilcast::render {

// Where the film's moments land in the output once the skip stretches are cut out of it: the
// stretches the player never presents (from a skip's start to its landing, merged where they
// meet), so the output shows exactly what playback shows, with continuous time.
class CutMap
{
public:
    CutMap() = default;
    explicit CutMap(const media::SkipStretches &stretches);

    // Whether the moment is cut (it lies inside a stretch).
    bool cuts(double seconds) const { return m_stretches.at(seconds) != nullptr; }
    // The output time of a source time: the source time less everything cut before it. A time
    // inside a stretch maps to where the stretch was cut out.
    double outputTime(double seconds) const;
    const media::SkipStretches &stretches() const { return m_stretches; }

private:
    media::SkipStretches m_stretches;
    std::vector<double> m_cutBefore; // total length cut before stretch i starts
};

} // namespace veilcast::render
