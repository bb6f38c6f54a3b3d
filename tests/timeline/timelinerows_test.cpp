/*
 * Tests how cues are sorted into visual, audio and skip classes and turned into numbered layers.
 * It also checks block texts, tooltips, keyframe positions as percentages and how the stored row
 * mode string is read. Every cue spans 1000–4000 ms, so duration texts and percentages depend only
 * on the time asked.
 */
#include "ui/timeline/core/timelinerows.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::timeline;

namespace {

// All cues share the 1000–4000 ms span with low severity; only the category varies.
model::Cue cue(const char *id, const char *type, const char *action, const char *category = "gore")
{
    return model::Cue::make(id, type, action, 1000, 4000, category, "low");
}

TEST(TimelineRows, ClassesAndLayersFollowTypeAndAction)
{
    std::vector<model::Cue> cues{cue("v", "video", "pixelate", "sensitive_pii"),
                                 cue("m", "audio", "mute", "profanity"), cue("s", "skip", "skip", "violence"),
                                 cue("odd", "audio", "blur"), cue("d", "audio", "duck")};
    cues[0].setKeyframes({{"k1", 1000, {}}, {"k2", 2000, {}}});
    cues[4].setLabel("Music bed");
    const CueClasses classes = classifyCues(cues);
    EXPECT_EQ(classes.visual, (std::vector<std::size_t>{0, 3})); // "audio" + "blur" counts as visual too
    // The audio cue with a blur action, index 3, is listed in both the visual and audio classes.
    // That is why it yields both L2 and A2 below.
    EXPECT_EQ(classes.audio, (std::vector<std::size_t>{1, 3, 4}));
    EXPECT_EQ(classes.skip, (std::vector<std::size_t>{2}));

    std::vector<std::string> shown;
    for (const Layer &layer : buildLayers(cues))
        shown.push_back(layer.badge + " " + layer.title + " " + std::to_string(layer.keyframeCount));
    // Badges number the layers within each class: L for visual, A for audio, S for skip. The title
    // is the upper-case action and the category unless a label is set. The last number counts
    // keyframes.
    EXPECT_EQ(shown, (std::vector<std::string>{"L1 PIXELATE: sensitive_pii 2", "L2 BLUR: gore 0",
                                               "A1 MUTE: profanity 0", "A2 BLUR: gore 0", "A3 Music bed 0",
                                               "S1 Skip: violence 0"}));
}

TEST(TimelineRows, BlockTextsDiamondsAndTheStoredMode)
{
    model::Cue blur = cue("b", "video", "blur", "nudity");
    EXPECT_EQ(cueBlockText(blur), "blur: nudity");
    EXPECT_EQ(cueBlockTooltip(blur, false), "BLUR: nudity (3.0s)");
    EXPECT_EQ(cueBlockTooltip(blur, true), "BLUR: nudity (3.0s) [LOCKED]");
    blur.setLabel("Face");
    EXPECT_EQ(cueBlockText(blur), "Face");
    // 2500 is halfway through 1000–4000, giving 50. Times before the start or after the end clamp
    // to 0 and 100.
    EXPECT_EQ(keyframePercent(blur, 2500), 50);
    EXPECT_EQ(keyframePercent(blur, 0), 0);
    EXPECT_EQ(keyframePercent(blur, 9000), 100);
    EXPECT_EQ(rowModeFromStore(std::string("pro")), "pro");
    // The match is case-sensitive: only exact "pro" is kept, and anything else or no stored value
    // reads as "simple".
    EXPECT_EQ(rowModeFromStore(std::string("PRO")), "simple");
    EXPECT_EQ(rowModeFromStore(std::nullopt), "simple");
}

} // namespace
