#include "ui/subtitles/core/subtitletracks.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veilcast::subtitles;

namespace {

TEST(SubtitleTracks, TheActiveTrackIsTheFlaggedOneWithTheActiveId)
{
    SubtitleTracks tracks;
    EXPECT_EQ(tracks.activeTrack(), nullptr);
    tracks.tracks = {{"a", "A", {{"1", 0, 10, "first"}}, false},
                     {"b", "B", {{"2", 0, 10, "second"}}, false},
                     {"b", "B again", {{"3", 0, 10, "third"}}, true}};
    tracks.activeTrackId = "b";
    EXPECT_EQ(tracks.activeTrack()->label, "B again") << "the flagged one wins";
    tracks.tracks[2].isActive = false;
    EXPECT_EQ(tracks.activeTrack()->label, "B") << "else the first with the id";

    tracks.appendActive({"c", "C", {{"4", 5, 9, "fourth"}}, false});
    ASSERT_EQ(tracks.activeSubtitles().size(), 1u);
    EXPECT_EQ(tracks.activeSubtitles()[0].text, "fourth");
    EXPECT_EQ(std::count_if(tracks.tracks.begin(), tracks.tracks.end(), [](auto &t) { return t.isActive; }),
              1);

    tracks.select(std::nullopt); // "Subtitles Off"
    EXPECT_TRUE(tracks.activeSubtitles().empty());
    tracks.replaceAll({{"x", "X", {}, false}, {"y", "Y", {}, false}});
    EXPECT_EQ(*tracks.activeTrackId, "x");
    EXPECT_TRUE(tracks.tracks[0].isActive);
}

TEST(SubtitleTracks, TrackLabelsDropOnlyAFinalExtension)
{
    const std::pair<const char *, const char *> cases[]
        = {{"Movie.en.srt", "Movie.en"}, {"movie.VTT", "movie"},       {"noext", "noext"},
           {"name.", "name."},           {"dir.x/file", "dir.x/file"}, {".srt", ""}};
    for (const auto &[name, label] : cases)
        EXPECT_EQ(fileNameWithoutExtension(name), label) << name;
}

} // namespace
