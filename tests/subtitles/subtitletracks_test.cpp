/*
 * Tests the subtitle track list on its own, with no widgets: which track counts as active, and how
 * tracks are added, named, edited and removed. The active track is resolved from activeTrackId
 * together with each track's isActive flag. Adding a track makes it the only flagged one, and
 * removing or replacing tracks leaves an active track whenever any remain. Clashing ids get
 * numeric suffixes.
 */
#include "ui/subtitles/core/subtitletracks.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veilcast::subtitles;

namespace {

TEST(SubtitleTracks, TheActiveTrackIsTheFlaggedOneWithTheActiveId)
{
    SubtitleTracks tracks;
    EXPECT_EQ(tracks.activeTrack(), nullptr);
    // Two tracks share the id "b", so only the flag can tell them apart.
    tracks.tracks = {{"a", "A", {{"1", 0, 10, "first"}}, false},
                     {"b", "B", {{"2", 0, 10, "second"}}, false},
                     {"b", "B again", {{"3", 0, 10, "third"}}, true}};
    tracks.activeTrackId = "b";
    EXPECT_EQ(tracks.activeTrack()->label, "B again") << "the flagged one wins";
    tracks.tracks[2].isActive = false;
    EXPECT_EQ(tracks.activeTrack()->label, "B") << "else the first with the id";

    // Appending makes the new track the only flagged one and points the active id at it.
    tracks.appendActive({"c", "C", {{"4", 5, 9, "fourth"}}, false});
    ASSERT_EQ(tracks.activeSubtitles().size(), 1u);
    EXPECT_EQ(tracks.activeSubtitles()[0].text, "fourth");
    EXPECT_EQ(std::count_if(tracks.tracks.begin(), tracks.tracks.end(), [](auto &t) { return t.isActive; }),
              1);

    tracks.select(std::nullopt); // "Subtitles Off"
    EXPECT_TRUE(tracks.activeSubtitles().empty());
    // When all tracks are replaced and none is flagged, the first one becomes active.
    tracks.replaceAll({{"x", "X", {}, false}, {"y", "Y", {}, false}});
    EXPECT_EQ(*tracks.activeTrackId, "x");
    EXPECT_TRUE(tracks.tracks[0].isActive);
}

TEST(SubtitleTracks, TrackLabelsDropOnlyAFinalExtension)
{
    // Only a dot after the last slash counts. A trailing dot is kept, and ".srt" leaves an empty
    // label.
    const std::pair<const char *, const char *> cases[]
        = {{"Movie.en.srt", "Movie.en"}, {"movie.VTT", "movie"},       {"noext", "noext"},
           {"name.", "name."},           {"dir.x/file", "dir.x/file"}, {".srt", ""}};
    for (const auto &[name, label] : cases)
        EXPECT_EQ(fileNameWithoutExtension(name), label) << name;
}

} // namespace

namespace {

TEST(SubtitleTracks, LineEditsGoToTheActiveTrackOrMakeTheFirstOne)
{
    // Builds an edit that ignores the current lines and returns fixed ones.
    auto replace = [](SubtitleList lines) {
        return [lines](const SubtitleList &) {
            return lines;
        };
    };
    SubtitleTracks tracks;
    // With no tracks, the edit creates a "Default Subtitles" track whose id is "track-" plus the
    // number given.
    tracks.updateActive(replace({{"1", 0, 900, "hello"}}), 42);
    ASSERT_EQ(tracks.tracks.size(), 1u);
    EXPECT_EQ(tracks.tracks[0].id, "track-42");
    EXPECT_EQ(tracks.tracks[0].label, "Default Subtitles");
    EXPECT_EQ(tracks.activeSubtitles().size(), 1u);

    // Tracks but none active ("Subtitles Off"): an edit changes nothing.
    tracks.select(std::nullopt);
    tracks.updateActive(replace({}), 43);
    EXPECT_EQ(tracks.tracks[0].cues.size(), 1u);
}

TEST(SubtitleTracks, EmptyTracksCountTheCurrentTracksAndDeletingKeepsAnActiveTrack)
{
    SubtitleTracks tracks;
    // The number argument goes into the id. The label counts the tracks there are after adding.
    EXPECT_EQ(tracks.addEmptyTrack(1), "Track 1");
    EXPECT_EQ(tracks.addEmptyTrack(2), "Track 2");
    EXPECT_EQ(*tracks.activeTrackId, "track-2");

    tracks.remove("track-1"); // not the active one
    EXPECT_EQ(*tracks.activeTrackId, "track-2");
    EXPECT_EQ(tracks.addEmptyTrack(3), "Track 2") << "the number counts the tracks there are";

    tracks.remove("track-3"); // the active one: the first remaining track takes over
    EXPECT_EQ(*tracks.activeTrackId, "track-2");
    EXPECT_TRUE(tracks.tracks[0].isActive);
    tracks.remove("track-2");
    EXPECT_FALSE(tracks.activeTrackId) << "the only track gone: Subtitles Off";
}

TEST(SubtitleTracks, TracksMadeInTheSameMillisecondKeepTheirOwnIds)
{
    SubtitleTracks tracks;
    tracks.addEmptyTrack(7);
    tracks.addEmptyTrack(7);
    tracks.appendActive({"track-7", "Imported", {}, false});
    // Tracks made with the same number 7 get the suffixes -2 and -3 in order. An appended track
    // whose id clashes is renamed the same way and still becomes active.
    EXPECT_EQ(tracks.tracks[1].id, "track-7-2");
    EXPECT_EQ(tracks.tracks[2].id, "track-7-3");
    EXPECT_EQ(*tracks.activeTrackId, "track-7-3");
    tracks.remove("track-7");
    EXPECT_EQ(tracks.tracks.size(), 2u) << "deleting one track deletes only that one";
}

TEST(SubtitleTracks, RenamingTrimsAndIgnoresBlankLabels)
{
    SubtitleTracks tracks;
    tracks.addEmptyTrack(1);
    // A label of only whitespace is refused and the old one stays. A kept label is trimmed at both
    // ends, and an unknown id returns false.
    EXPECT_FALSE(tracks.rename("track-1", " \t "));
    EXPECT_EQ(tracks.tracks[0].label, "Track 1");
    EXPECT_TRUE(tracks.rename("track-1", "  Français \n"));
    EXPECT_EQ(tracks.tracks[0].label, "Français");
    EXPECT_FALSE(tracks.rename("missing", "x"));
}

} // namespace
