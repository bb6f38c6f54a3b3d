/*
 * Checks the decisions StudioLayout makes without a window. For each visibility and mode it checks
 * which bars and panels show and what the visibility button says. It also checks the full,
 * minimal, hidden cycle, when the inspector shows, and how dragging the divider sets the timeline
 * height.
 */
#include "ui/workspace/core/studiolayout.h"

#include <gtest/gtest.h>

using veilcast::workspace::StudioLayout;

namespace {

TEST(StudioLayout, VisibilityAndModeDecideWhatTheWindowShows)
{
    // Each row pairs inputs with expected results; in these rows the timeline shows only in full
    // studio mode and in player mode with the switch on.
    struct Case
    {
        const char *visibility;
        const char *mode;
        bool timelineSwitch;
        bool menuBar, button, transport, timeline;
        const char *buttonText;
    } cases[] = {
        {"full", "studio", false, true, false, true, true, "Minimal UI (H)"},
        {"full", "movie", false, true, false, true, false, "Minimal UI (H)"},
        {"full", "player", true, true, false, true, true, "Minimal UI (H)"},
        {"minimal", "studio", false, false, true, true, false, "Minimal UI (H)"},
        {"hidden", "studio", true, false, true, false, false, "Hidden UI (H)"},
    };
    for (const Case &c : cases) {
        StudioLayout layout{c.visibility, c.timelineSwitch, 240};
        SCOPED_TRACE(std::string(c.visibility) + "/" + c.mode);
        EXPECT_EQ(layout.showsMenuBar(), c.menuBar);
        EXPECT_EQ(layout.showsVisibilityButton(), c.button);
        EXPECT_EQ(layout.showsTransport(), c.transport);
        EXPECT_EQ(layout.showsTimeline(c.mode), c.timeline);
        EXPECT_EQ(layout.visibilityButtonText(), c.buttonText);
    }
    EXPECT_EQ(StudioLayout::nextVisibility("full"), "minimal");
    EXPECT_EQ(StudioLayout::nextVisibility("minimal"), "hidden");
    EXPECT_EQ(StudioLayout::nextVisibility("hidden"), "full");
    EXPECT_TRUE(StudioLayout::showsInspector("studio", true));
    EXPECT_FALSE(StudioLayout::showsInspector("movie", true));
    EXPECT_FALSE(StudioLayout::showsInspector("studio", false));
}

TEST(StudioLayout, TheDividerKeepsTheTimelineBetween140And600Pixels)
{
    // The drag delta is added to the height: 240+100 gives 340. 240-500 would be -260 and is
    // raised to 140, while 500+400 would be 900 and is lowered to 600.
    EXPECT_EQ(StudioLayout::draggedTimelineHeight(240, 100), 340); // dragged up: taller
    EXPECT_EQ(StudioLayout::draggedTimelineHeight(240, -50), 190);
    EXPECT_EQ(StudioLayout::draggedTimelineHeight(240, -500), 140);
    EXPECT_EQ(StudioLayout::draggedTimelineHeight(500, 400), 600);
}

} // namespace
