/*
 * Checks the fixed texts of the render UI: the output path suggested beside the film, and the
 * finished and rendering status lines.
 */
#include "ui/render/core/rendertexts.h"

#include <gtest/gtest.h>

using namespace veilcast::render;

namespace {

TEST(RenderTexts, OutputBesideTheFilm)
{
    EXPECT_EQ(suggestedOutput("/films/Movie.mkv"), "/films/Movie.censored.mp4");
    // Only the last extension is replaced, so earlier dots stay, and a name with no extension
    // simply gains the suffix.
    EXPECT_EQ(suggestedOutput("/films/The.Movie.2024.webm"), "/films/The.Movie.2024.censored.mp4");
    EXPECT_EQ(suggestedOutput("clip"), "clip.censored.mp4");
}

TEST(RenderTexts, StatusLines)
{
    // Frame counts get thousands separators and one frame is singular. The film length is shown in
    // whole seconds as mm:ss, with an hours field once it passes an hour.
    EXPECT_EQ(finishedText("/o/a.mp4", 2150, 86.4), "Wrote /o/a.mp4: 2,150 frames, 01:26 of film.");
    EXPECT_EQ(finishedText("a.mp4", 1, 0.04), "Wrote a.mp4: 1 frame, 00:00 of film.");
    EXPECT_EQ(finishedText("a.mp4", 1234567, 3723), "Wrote a.mp4: 1,234,567 frames, 01:02:03 of film.");
    EXPECT_EQ(renderingText(ProgressMeter(100).measure(250, 50, 25)),
              "Rendering: frame 250  50.0%  speed 2.00x  time left 00:25");
}

} // namespace
