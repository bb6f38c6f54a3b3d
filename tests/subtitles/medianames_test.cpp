/*
 * Exercises the filename rules that pair subtitle files with a video. parseVideoName lowercases
 * the stem and splits it into title tokens and an optional year. parseSubtitleName finds a
 * language and any forced or SDH marks. scoreSubtitle rates one subtitle name against the chosen
 * video and the other videos beside it, and subtitleLabel names the result. matchSubtitles applies
 * all of this to a folder listing, keeping names whose score reaches a threshold. The last test
 * covers the path and token helpers these share.
 */
#include "ui/subtitles/core/medianames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veilcast::subtitles;

namespace {

using Strings = std::vector<std::string>;

TEST(VideoName, TitleAndYear)
{
    const struct
    {
        const char *name;
        const char *stem;
        Strings title;
        std::optional<int> year;
    } cases[] = {
        {"Inception.2010.1080p.BluRay.x264.mkv", "inception.2010.1080p.bluray.x264", {"inception"}, 2010},
        {"2012.2009.mkv", "2012.2009", {"2009"}, 2012},
        {"Film (2019).mkv", "film (2019)", {"film"}, 2019},
        {"Film_2019.mkv", "film_2019", {"film", "2019"}, std::nullopt},
        {"Film2019.mkv", "film2019", {"film2019"}, std::nullopt},
        {"/media/films/The.Dark_Knight-[2008]{HEVC}.mkv",
         "the.dark_knight-[2008]{hevc}",
         {"the", "dark", "knight"},
         2008},
        {"C:\\Videos\\Blade Runner 1982 Directors Cut.mp4",
         "blade runner 1982 directors cut",
         {"blade", "runner"},
         1982},
        {"1080p.BluRay.mkv", "1080p.bluray", {}, std::nullopt},
        {"Alien.1979.2160p.mkv", "alien.1979.2160p", {"alien"}, 1979},
        {"Metropolis.1899.mkv", "metropolis.1899", {"metropolis", "1899"}, std::nullopt},
        {"\xC3\x89T\xC3\x89.2001.mkv", "\xC3\xA9t\xC3\xA9.2001", {"\xC3\xA9t\xC3\xA9"}, 2001},
        {"no_extension", "no_extension", {"no", "extension"}, std::nullopt},
    };
    // Tokens after the year, such as resolution and source tags, are left out of the title, while
    // 1899 is kept as a title word rather than taken as a year.
    for (const auto &c : cases) {
        const VideoNameInfo info = parseVideoName(c.name);
        EXPECT_EQ(info.stem, c.stem) << c.name;
        EXPECT_EQ(info.titleTokens, c.title) << c.name;
        EXPECT_EQ(info.year, c.year) << c.name;
    }
    // raw keeps the bare file name in its original letter case, unlike the lowercased stem.
    EXPECT_EQ(parseVideoName("/a/b/Movie.MKV").raw, "Movie.MKV");
}

TEST(SubtitleName, LanguageAndMarks)
{
    const struct
    {
        const char *name;
        std::optional<std::string> language;
        bool forced;
        bool sdh;
        const char *clean;
    } cases[] = {
        {"It.2017.en.srt", "Italian", false, false, "It.2017.en"}, // the first key wins
        {"Movie.English.Forced.srt", "English", true, false, "Movie.English.Forced"},
        {"Movie (2010) ENG SDH.srt", "English", false, true, "Movie (2010) ENG SDH"},
        {"movie.cc.pt.vtt", "Portuguese", false, true, "movie.cc.pt"},
        {"/subs/Movie.espanol.srt", "Spanish", false, false, "Movie.espanol"},
        {"Movie.eng-forced.srt", "English", true, false, "Movie.eng-forced"},
        {"Movie.srt", std::nullopt, false, false, "Movie"},
    };
    // Language keys are tried in order and the first match wins, so It.2017.en.srt reads as
    // Italian. "cc" marks SDH just as "SDH" does, and "eng-forced" yields both a language and the
    // forced mark. cleanName is the name without its extension and path, marks included.
    for (const auto &c : cases) {
        const SubtitleNameInfo info = parseSubtitleName(c.name);
        EXPECT_EQ(info.language, c.language) << c.name;
        EXPECT_EQ(info.isForced, c.forced) << c.name;
        EXPECT_EQ(info.isSdh, c.sdh) << c.name;
        EXPECT_EQ(info.cleanName, c.clean) << c.name;
    }
}

TEST(SubtitleScore, AgainstOneVideo)
{
    // Scores step down by how the name relates to the video. The same stem in any letter case
    // scores 100, the stem plus a language 95, and the stem plus other words 90. Title words and
    // the year with a language or mark score 85. A title alone, a different year or a different
    // film scores 0.
    const VideoNameInfo video = parseVideoName("Inception.2010.1080p.BluRay.x264.mkv");
    const struct
    {
        const char *subtitle;
        int score;
        const char *label;
    } cases[] = {
        {"Inception.2010.1080p.BluRay.x264.srt", 100, "Default Subtitles"},
        {"inception.2010.1080P.bluray.X264.vtt", 100, "Default Subtitles"},
        {"Inception.2010.1080p.BluRay.x264.en.srt", 95, "English"},
        {"Inception.2010.1080p.BluRay.x264.English.Forced.srt", 95, "English [Forced]"},
        {"Inception.2010.1080p.BluRay.x264-commentary.track.srt", 90,
         "Inception.2010.1080p.BluRay.x264-commentary.track"},
        {"Inception (2010) ENG SDH.srt", 85, "English [SDH]"},
        {"Inception.2010.Forced.srt", 85, "Inception.2010.Forced [Forced]"},
        {"Inception.srt", 0, ""},
        {"Inception 2011.srt", 0, ""},
        {"Interstellar.2014.srt", 0, ""},
    };
    // An exact stem is labelled Default Subtitles, a language gives its name plus bracketed marks,
    // and otherwise the clean name is used. A zero score comes with an empty label.
    for (const auto &c : cases) {
        const SubtitleScore score = scoreSubtitle(c.subtitle, video, {});
        EXPECT_EQ(score.score, c.score) << c.subtitle;
        EXPECT_EQ(score.label, c.label) << c.subtitle;
    }
}

TEST(SubtitleScore, CoverageAndOtherVideos)
{
    const VideoNameInfo video = parseVideoName("The.Good.Bad.Ugly.1966.mkv");
    // Three of four title words is enough; two of four is not, nor all four without the year.
    EXPECT_EQ(scoreSubtitle("good bad ugly 1966.srt", video, {}).score, 85);
    EXPECT_EQ(scoreSubtitle("good bad 1966.srt", video, {}).score, 0);
    EXPECT_EQ(scoreSubtitle("the good bad ugly.srt", video, {}).score, 0);

    const VideoNameInfo filmA = parseVideoName("Film.A.mkv");
    const std::vector<VideoNameInfo> filmB{parseVideoName("Film.B.mkv")};
    // A subtitle named after another video in the listing scores 0 for the chosen one.
    EXPECT_EQ(scoreSubtitle("Film.A.srt", parseVideoName("Film.B.mkv"), {filmA}).score, 0);
    // A name that starts with the chosen video's stem wins even when another video's stem is a prefix too.
    const std::vector<VideoNameInfo> shortName{parseVideoName("Film.mkv")};
    EXPECT_EQ(scoreSubtitle("Film.A.en.srt", filmA, shortName).score, 95);
    // All of another video's title words: that video's subtitle.
    const VideoNameInfo part1 = parseVideoName("Dune.Part.One.2021.mkv");
    const std::vector<VideoNameInfo> part2{parseVideoName("Dune.Part.Two.2024.mkv")};
    EXPECT_EQ(scoreSubtitle("dune part one two 2021.srt", part1, {}).score, 85);
    EXPECT_EQ(scoreSubtitle("dune part one two 2021.srt", part1, part2).score, 0);
    // A video without title words matches nothing by coverage.
    EXPECT_EQ(scoreSubtitle("1080p.srt", parseVideoName("1080p.BluRay.mkv"), {}).score, 0);
}

TEST(SubtitleScore, SubtitleFolder)
{
    const VideoNameInfo video = parseVideoName("/films/Heat.1995.mkv");
    // A subtitle inside a Subs or captions folder beside the video scores 80 when it carries a
    // language or a title word.
    EXPECT_EQ(scoreSubtitle("/films/Subs/English.srt", video, {}).score, 80);
    EXPECT_EQ(scoreSubtitle("/films/Subs/English.srt", video, {}).label, "English");
    EXPECT_EQ(scoreSubtitle("C:\\films\\captions\\Heat.srt", video, {}).score, 80); // coverage 1, no year
    EXPECT_EQ(scoreSubtitle("/films/Subs/track3.srt", video, {}).score, 0); // no language, no title word
    // The folder name must match as a whole word, so Subsx does not count.
    EXPECT_EQ(scoreSubtitle("/films/Subsx/English.srt", video, {}).score, 0);
    EXPECT_EQ(scoreSubtitle("Subs/English.srt", video, {}).score, 0); // not between two separators
    // With another video in the listing, the same folder subtitle scores 0.
    EXPECT_EQ(scoreSubtitle("/films/Subs/English.srt", video, {parseVideoName("Ronin.mkv")}).score, 0);
}

TEST(SubtitleLabel, Forms)
{
    // Built by hand to test labels alone. The third argument asks for Default Subtitles, but a
    // language takes its place. Otherwise the clean name, or failing that the video name, is the
    // base, with [Forced] then [SDH] appended.
    SubtitleNameInfo info;
    info.cleanName = "Movie.director";
    EXPECT_EQ(subtitleLabel(info, "Movie.mkv", true), "Default Subtitles");
    EXPECT_EQ(subtitleLabel(info, "Movie.mkv", false), "Movie.director");
    info.cleanName.clear();
    info.isForced = true;
    info.isSdh = true;
    EXPECT_EQ(subtitleLabel(info, "Movie.mkv", false), "Movie.mkv [Forced] [SDH]");
    info.language = "Spanish";
    EXPECT_EQ(subtitleLabel(info, "Movie.mkv", true), "Spanish [Forced] [SDH]");
}

TEST(MatchSubtitles, FolderOrderAndExclusions)
{
    const Strings files{"Movie.mkv",    "Movie.fr.srt", "movie.srt.bak",       "Movie.en.srt", "Movie.de.VTT",
                        "Movie.Es.srt", "Movie.txt",    "Other.Film.2001.srt", "Movie.srt"};
    // Only .srt and .vtt names count in any letter case, so .bak and .txt are dropped, and
    // Other.Film scores 0. Movie.srt at 100 leads, followed by the 95-point language files with
    // English first.
    const auto matches = matchSubtitles("Movie.mkv", files);
    Strings order;
    for (const auto &match : matches)
        order.push_back(match.filename);
    EXPECT_EQ(order, (Strings{"Movie.srt", "Movie.en.srt", "Movie.de.VTT", "Movie.Es.srt", "Movie.fr.srt"}));
    // item is the index in the input listing, 3 for Movie.en.srt.
    EXPECT_EQ(matches[1].item, 3u);
    EXPECT_EQ(matches[1].language, "English");

    // Film.B is chosen; Film.A.srt belongs to the other video.
    EXPECT_TRUE(matchSubtitles("Film.B.mkv", {"Film.A.mkv", "Film.B.mkv", "Film.A.srt"}).empty());
    // An ogg file never counts as another video; wmv and flv files do.
    EXPECT_EQ(matchSubtitles("Heat.1995.mkv", {"Heat.1995.Extended.ogg", "heat 1995 en.srt"}).size(), 1u);
    EXPECT_EQ(matchSubtitles("Heat.1995.mkv", {"Heat.1995.Extended.wmv", "heat 1995 en.srt"}).size(), 0u);
    EXPECT_EQ(matchSubtitles("Heat.1995.mkv", {"Heat.1995.Extended.FLV", "heat 1995 en.srt"}).size(), 0u);
    // The chosen video in the list is not another video of its own.
    EXPECT_EQ(matchSubtitles("/a/Heat.1995.mkv", {"/a/Heat.1995.mkv", "heat 1995 en.srt"}).size(), 1u);
}

TEST(MatchSubtitles, ThresholdIsInclusive)
{
    const Strings files{"Heat.1995.en.srt", "heat 1995.srt", "Subs/x.srt"};
    // The three names score 95, 85 and 0, since a relative Subs path is not a subtitle folder. A
    // threshold of 85 keeps the score of exactly 85, and the default gives the same two matches.
    EXPECT_EQ(matchSubtitles("Heat.1995.mkv", files, 95).size(), 1u);
    EXPECT_EQ(matchSubtitles("Heat.1995.mkv", files, 85).size(), 2u);
    EXPECT_EQ(matchSubtitles("Heat.1995.mkv", files).size(), 2u);
}

TEST(FileNames, Pieces)
{
    // Both slash kinds separate path parts, and a name ending in a bare dot keeps it.
    EXPECT_EQ(fileNameOf("a/b\\c.d.mkv"), "c.d.mkv");
    EXPECT_EQ(withoutExtension("c.d.mkv"), "c.d");
    EXPECT_EQ(withoutExtension("trailing."), "trailing.");
    // Tokens are lowercased and split on dots, underscores, parentheses, brackets, braces, hyphens
    // and white space, including the non-ASCII character before "end". Empty pieces are dropped.
    EXPECT_EQ(nameTokens("  The.Movie_(2019)[x]{y}-z\xC2\xA0"
                         "end "),
              (Strings{"the", "movie", "2019", "x", "y", "z", "end"}));
    // ogg can be opened but is not an other video, flv is the reverse, and the subtitle check
    // looks only at the last path part.
    EXPECT_TRUE(isChoosableVideoName("a.OGG"));
    EXPECT_FALSE(isOtherVideoName("a.ogg"));
    EXPECT_TRUE(isOtherVideoName("a.WMV"));
    EXPECT_FALSE(isChoosableVideoName("a.flv"));
    EXPECT_TRUE(isSubtitleName("dir.srt/a.Vtt"));
    EXPECT_FALSE(isSubtitleName("dir.srt/a"));
}

} // namespace
