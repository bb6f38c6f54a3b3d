#pragma once

#include <algorithm>
#include <string>

namespace veilcast::workspace {

// What the studio window shows, decided from the session; the window only follows it.
struct StudioLayout
{
    static constexpr int kMinTimelineHeight = 140;
    static constexpr int kMaxTimelineHeight = 600;

    std::string uiVisibility = "full"; // "full", "minimal" or "hidden"
    bool timelineSwitchedOn = false;   // the transport's timeline toggle
    int timelineHeight = 240;

    bool operator==(const StudioLayout &) const = default;

    bool showsMenuBar() const { return uiVisibility == "full"; }
    // The floating button that cycles the visibility while the menu bar is away.
    bool showsVisibilityButton() const { return !showsMenuBar(); }
    bool showsTransport() const { return uiVisibility != "hidden"; }
    bool showsTimeline(const std::string &mode) const
    {
        return (mode == "studio" || timelineSwitchedOn) && uiVisibility == "full";
    }
    static bool showsInspector(const std::string &mode, bool cueSelected)
    {
        return mode == "studio" && cueSelected;
    }

    // "Minimal UI (H)" or "Hidden UI (H)".
    std::string visibilityButtonText() const
    {
        return uiVisibility == "hidden" ? "Hidden UI (H)" : "Minimal UI (H)";
    }

    static std::string nextVisibility(const std::string &visibility)
    {
        return visibility == "full" ? "minimal" : visibility == "minimal" ? "hidden" : "full";
    }

    // The divider: the height at the press plus how far the pointer moved up.
    static int draggedTimelineHeight(int heightAtPress, int movedUpPx)
    {
        return std::clamp(heightAtPress + movedUpPx, kMinTimelineHeight, kMaxTimelineHeight);
    }
};

} // namespace veilcast::workspace
