#include "ui/playback/engine/skipstretches.h"

#include <algorithm>
#include <cmath>

namespace veilcast::media {

namespace {

model::MediaUs toUs(double seconds)
{
    return model::mediaUsFromMs(seconds * 1000.0);
}

} // namespace

SkipStretches::SkipStretches(const model::CensorPlan &plan)
{
    // A landing may fall inside a later range's own 50 ms landing margin without running into
    // that range; merging the stretches makes the later landing win, so nothing of either range
    // is presented and every stretch is left in one jump.
    for (const model::SkipRange &range : plan.skipRanges()) {
        if (!m_ranges.empty() && range.start <= m_ranges.back().landing) {
            m_ranges.back().landing = std::max(m_ranges.back().landing, range.landing);
            continue;
        }
        m_ranges.push_back({range.start, range.landing});
        m_stretches.push_back({0, 0, range.cueIndex});
    }
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        m_stretches[i].start = static_cast<double>(m_ranges[i].start) / 1e6;
        m_stretches[i].landing = static_cast<double>(m_ranges[i].landing) / 1e6;
    }
}

const SkipStretch *SkipStretches::reached(double from, double to) const
{
    if (m_ranges.empty() || !std::isfinite(from) || !std::isfinite(to))
        return nullptr;
    const model::MediaUs fromUs = toUs(from);
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), fromUs,
                               [](model::MediaUs t, const Range &range) { return t < range.landing; });
    if (it == m_ranges.end() || it->start > toUs(to))
        return nullptr;
    return &m_stretches[static_cast<std::size_t>(it - m_ranges.begin())];
}

SkipStretchesSlot::SkipStretchesSlot()
    : m_stretches(std::make_shared<const SkipStretches>())
{}

void SkipStretchesSlot::set(SkipStretchesPtr stretches)
{
    if (!stretches)
        stretches = std::make_shared<const SkipStretches>();
    {
        std::lock_guard lock(m_mutex);
        m_stretches = std::move(stretches);
    }
    m_version.fetch_add(1, std::memory_order_release);
}

const SkipStretches &SkipStretchesSlot::Reader::current()
{
    const std::uint64_t version = m_slot.m_version.load(std::memory_order_acquire);
    if (version != m_version || !m_held) {
        std::lock_guard lock(m_slot.m_mutex);
        m_held = m_slot.m_stretches;
        m_version = version;
    }
    return *m_held;
}

} // namespace veilcast::media
