/*
 * Maps source times to output times by storing, for each skip stretch in order, the total length
 * cut before it, then finding a time's stretch by binary search.
 */
#include "ui/render/engine/cutmap.h"

#include <algorithm>

namespace veilcast::render {

CutMap::CutMap(const media::SkipStretches &stretches)
    : m_stretches(stretches)
{
    // m_cutBefore[i] sums the lengths of stretches 0 to i-1, matching all() index by index;
    // upper_bound below needs the stretches ordered by start.
    double total = 0;
    for (const media::SkipStretch &stretch : m_stretches.all()) {
        m_cutBefore.push_back(total);
        total += stretch.landing - stretch.start;
    }
}

double CutMap::outputTime(double seconds) const
{
    const auto &all = m_stretches.all();
    // The last stretch starting before the time.
    auto after
        = std::upper_bound(all.begin(), all.end(), seconds,
                           [](double t, const media::SkipStretch &stretch) { return t < stretch.start; });
    if (after == all.begin())
        return seconds;
    const auto index = static_cast<std::size_t>(after - all.begin()) - 1;
    const media::SkipStretch &stretch = all[index];
    // With stretches 10–15 and 30–40, m_cutBefore is {0, 5}: 35 gives 35-5-5=25, 50 gives
    // 50-5-10=35, and 12 gives 10, the cut point.
    return seconds - m_cutBefore[index] - (std::min(seconds, stretch.landing) - stretch.start);
}

} // namespace veilcast::render
