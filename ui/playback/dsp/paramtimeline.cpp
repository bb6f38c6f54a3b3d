/*
 * Keeps one parameter's pending changes in a fixed, time-sorted array. valueAt applies each change
 * whose time has come, removes it and makes it the new anchor, then interpolates a pending ramp
 * from that anchor; anchor pins the line at the start of a block. Applied changes are gone, so the
 * positions passed in must not go backwards.
 */
#include "ui/playback/dsp/paramtimeline.h"

#include <algorithm>

namespace veilcast::playback::dsp {

void ParamTimeline::reset(float value)
{
    m_count = 0;
    m_value = value;
    m_anchorValue = value;
    m_anchorPosition = 0;
}

void ParamTimeline::anchor(std::int64_t position)
{
    m_value = valueAt(position);
    m_anchorPosition = static_cast<double>(position);
    m_anchorValue = m_value;
}

void ParamTimeline::insert(AutomationKind kind, double position, float value)
{
    // Stops after every event at or before `position`, so events at equal times keep their
    // insertion order unless the kind matches too.
    std::size_t at = 0;
    while (at < m_count && m_events[at].position <= position) {
        if (m_events[at].position == position && m_events[at].kind == kind) {
            m_events[at].value = value;
            return;
        }
        ++at;
    }
    // Full: the oldest change counts as reached and its position only ever moves the anchor
    // forward; the array shifts down by one, and so does the insertion point.
    if (m_count == kMaxEvents) {
        m_value = m_anchorValue = m_events[0].value;
        m_anchorPosition = std::max(m_anchorPosition, m_events[0].position);
        popFront();
        at = at > 0 ? at - 1 : 0;
    }
    std::move_backward(m_events.begin() + static_cast<std::ptrdiff_t>(at),
                       m_events.begin() + static_cast<std::ptrdiff_t>(m_count),
                       m_events.begin() + static_cast<std::ptrdiff_t>(m_count + 1));
    m_events[at] = AutomationEvent{kind, position, value};
    ++m_count;
}

void ParamTimeline::cancelFrom(double position)
{
    std::size_t keep = 0;
    while (keep < m_count && m_events[keep].position < position)
        ++keep;
    m_count = keep;
}

float ParamTimeline::valueAt(std::int64_t position)
{
    const double at = static_cast<double>(position);
    while (m_count > 0) {
        const AutomationEvent &next = m_events[0];
        if (at >= next.position) {
            m_value = m_anchorValue = next.value;
            m_anchorPosition = next.position;
            popFront();
            continue;
        }
        // An anchor at (0, 0) and a ramp to (100, 1) give 0.25 at position 25; a pending SetValue
        // leaves the value held until its time comes.
        if (next.kind == AutomationKind::LinearRamp) {
            const double span = next.position - m_anchorPosition;
            const double progress = span > 0 ? (at - m_anchorPosition) / span : 1.0;
            m_value = static_cast<float>(m_anchorValue + (next.value - m_anchorValue) * progress);
        }
        break;
    }
    return m_value;
}

void ParamTimeline::popFront()
{
    std::move(m_events.begin() + 1, m_events.begin() + static_cast<std::ptrdiff_t>(m_count),
              m_events.begin());
    --m_count;
}

} // namespace veilcast::playback::dsp
