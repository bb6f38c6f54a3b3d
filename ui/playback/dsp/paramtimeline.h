#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veilcast::playback::dsp {

enum class AutomationKind : std::uint8_t { SetValue, LinearRamp };

// One scheduled change, its time already turned into a sample position on the graph clock.
struct AutomationEvent
{
    AutomationKind kind = AutomationKind::SetValue;
    double position = 0;
    float value = 0;
};

// The automation of one parameter as the audio thread sees it: the value it holds and the changes
// still to come, in time order. Fixed storage, so rendering never allocates.
//
// A ramp runs from the point where the change before it ends to its own time and value. When
// nothing is pending that point is "now": the graph re-anchors every timeline at the start of each
// render block, so a ramp scheduled from the UI always starts at the value actually sounding, and
// cancelling a ramp half way holds the value it had reached instead of jumping back.
class ParamTimeline
{
public:
    static constexpr std::size_t kMaxEvents = 32;

    explicit ParamTimeline(float initial = 0)
        : m_value(initial)
        , m_anchorValue(initial)
    {}

    void reset(float value);

    // Start of a render block at `position`: settle everything due and anchor the line there.
    void anchor(std::int64_t position);

    // Same-kind events at the same time replace each other, as in Web Audio; a full timeline
    // applies its oldest change at once to make room.
    void insert(AutomationKind kind, double position, float value);
    void cancelFrom(double position);

    // The value at a sample position; positions must not go backwards between calls.
    float valueAt(std::int64_t position);
    float value() const { return m_value; }
    std::size_t pending() const { return m_count; }

private:
    void popFront();

    std::array<AutomationEvent, kMaxEvents> m_events{};
    std::size_t m_count = 0;
    float m_value = 0;
    double m_anchorPosition = 0;
    float m_anchorValue = 0;
};

} // namespace veilcast::playback::dsp
