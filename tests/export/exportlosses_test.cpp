// What each export cannot carry, from documents with keyframes, mosaics, bleeps, ducks and skips;
// and the file names and texts of the player export dialog's formats.
#include "fixtures.h"
#include "ui/export/core/exportlosses.h"
#include "ui/export/core/playerexports.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;

namespace {

// Builds one document that holds each kind of cue the exports drop: a keyframed blackout labelled
// "Face", a full-frame pixelate, a bleep, a duck and a skip, plus a disabled bleep that no format
// may ever name.
model::Project lossy()
{
    auto parsed
        = model::parseProject(R"({"metadata":{"title":"Film","sourceFile":"Film.Name.2020.mkv"},"cues":[
      {"id":"moving","type":"video","action":"blackout","startMs":0,"endMs":4000,"label":"Face",
       "box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2},
       "keyframes":[{"id":"k1","timeMs":0,"box":{"x":0.1,"y":0.1,"w":0.2,"h":0.2}},
                    {"id":"k2","timeMs":4000,"box":{"x":0.6,"y":0.1,"w":0.2,"h":0.2}}]},
      {"id":"mosaic","type":"video","action":"pixelate","startMs":5000,"endMs":6000,"box":{"x":0,"y":0,"w":1,"h":1}},
      {"id":"beep","type":"audio","action":"bleep","startMs":7000,"endMs":8000},
      {"id":"lower","type":"audio","action":"duck","startMs":9000,"endMs":9500},
      {"id":"cut","type":"skip","action":"skip","startMs":10000,"endMs":12000},
      {"id":"disabledcue","type":"audio","action":"bleep","startMs":13000,"endMs":14000,"enabled":false}]})");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void; on failure the parse error is printed.
    EXPECT_TRUE(parsed) << parsed.error();
    return *parsed;
}

// Each expected loss as the start of its line and the cues it names.
struct Expected
{
    // Compared as a prefix: the loss line must begin with this text.
    std::string start;
    // Must appear anywhere in the line; a cue is named by its label when it has one ("Face") and
    // by its id otherwise ("mosaic").
    std::string cues;
};

TEST(ExportLosses, EachFormatNamesWhatItDropsAndWhichCues)
{
    // Each case gives a format, whether skips are cut, and the expected lines in order. Turning
    // cuts off in ffmpeg adds one "Skips are not cut" line, and davinci_edl names the first three
    // of its five cues and then writes "and 2 more".
    const struct
    {
        const char *format;
        bool cutSkips;
        std::vector<Expected> lines;
    } cases[] = {
        {"ffmpeg",
         true,
         {{"Keyframed motion is not followed", "(1 cue: \"Face\")"},
          {"A mosaic is drawn as a dark grey box", "(1 cue: \"mosaic\")"},
          {"A bleep is rendered as silence", "(1 cue: \"beep\")"}}},
        {"ffmpeg",
         false,
         {{"Keyframed motion", "\"Face\""},
          {"A mosaic", "\"mosaic\""},
          {"A bleep", "\"beep\""},
          {"Skips are not cut", "(1 cue: \"cut\")"}}},
        {"mpv_ext",
         true,
         {{"A bleep is played as silence", "\"beep\""},
          {"A duck silences the sound", "\"lower\""},
          {"A blur or mosaic is drawn as a solid black box", "\"mosaic\""},
          {"Keyframed motion", "\"Face\""}}},
        {"vlc_lua",
         true,
         {{"Regions are not masked", "(2 cues: \"Face\", \"mosaic\")"},
          {"A bleep", "\"beep\""},
          {"A duck", "\"lower\""}}},
        {"vlc_xspf",
         true,
         {{"Mutes, bleeps and ducks are not applied", "(2 cues: \"beep\", \"lower\")"},
          {"Regions are not masked", "\"Face\", \"mosaic\""}}},
        {"ass_subs",
         true,
         {{"Skips are not applied", "\"cut\""},
          {"Mutes, bleeps and ducks are not applied", "\"beep\", \"lower\""},
          {"A blur or mosaic", "\"mosaic\""},
          {"Keyframed motion", "\"Face\""}}},
        {"davinci_edl",
         true,
         {{"Listed as a marker only", "(5 cues: \"Face\", \"mosaic\", \"beep\" and 2 more)"}}},
    };
    const model::Project project = lossy();
    for (const auto &c : cases) {
        // Names the case in any failure, since two cases share the format "ffmpeg".
        SCOPED_TRACE(std::string(c.format) + (c.cutSkips ? "" : " without cuts"));
        const std::vector<std::string> lines = exportLosses(c.format, project, c.cutSkips);
        // ASSERT, so that the index loop below never reads past either vector.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // rfind(start, 0) can only match at position 0, so it returns 0 exactly when the line
            // begins with start.
            EXPECT_EQ(lines[i].rfind(c.lines[i].start, 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.lines[i].cues), std::string::npos) << lines[i];
            // The disabled bleep at 13–14 s must appear in no line of any format.
            EXPECT_EQ(lines[i].find("disabledcue"), std::string::npos) << "a disabled cue is no loss";
        }
    }
}

// A video cue without a box and a plain mute: both overlay formats end with one line for the
// boxless cue, while ffmpeg reports no loss at all for this document.
TEST(ExportLosses, ABoxlessRegionIsNotMaskedByTheOverlayExportsAndPlainCuesLoseNothing)
{
    auto parsed = model::parseProject(R"({"metadata":{"title":"Film"},"cues":[
      {"id":"bare","type":"video","action":"blackout","startMs":0,"endMs":1000},
      {"id":"mute","type":"audio","action":"mute","startMs":0,"endMs":1000}]})");
    ASSERT_TRUE(parsed);
    for (const char *format : {"ass_subs", "mpv_ext"}) {
        const auto lines = exportLosses(format, *parsed);
        // ASSERT, so that lines.back() is never called on an empty vector.
        ASSERT_FALSE(lines.empty()) << format;
        EXPECT_EQ(lines.back(), "A region without a box of its own is not masked (1 cue: \"bare\")")
            << format;
    }
    EXPECT_TRUE(exportLosses("ffmpeg", *parsed).empty());
}

// For ASS and EDL, the file name is based on the source file minus its last extension, then the
// title, then "veilcast_export": "Film.Name.2020.mkv" keeps "Film.Name.2020", and "noext" stays
// whole. Both Lua formats always get "veilcast.lua".
TEST(PlayerExports, FileNamesFollowTheSourceThenTitleThenDefault)
{
    const struct
    {
        const char *source;
        const char *title;
        const char *ass;
        const char *edl;
    } cases[] = {
        {"Film.Name.2020.mkv", "Film", "Film.Name.2020.censor.ass", "Film.Name.2020_censor.edl"},
        {"", "Holiday", "Holiday.censor.ass", "Holiday_censor.edl"},
        {"", "", "veilcast_export.censor.ass", "veilcast_export_censor.edl"},
        {"noext", "", "noext.censor.ass", "noext_censor.edl"},
    };
    for (const auto &c : cases) {
        model::Project project;
        project.setSourceFile(c.source).setTitle(c.title);
        EXPECT_EQ(exportFileName("ass_subs", project), c.ass);
        EXPECT_EQ(exportFileName("davinci_edl", project), c.edl);
        EXPECT_EQ(exportFileName("vlc_lua", project), "veilcast.lua");
        EXPECT_EQ(exportFileName("mpv_ext", project), "veilcast.lua");
    }
    // The dialog's formats are checked in order, and ffmpeg is not among them.
    std::vector<std::string> ids;
    for (const auto &format : playerExportFormats())
        ids.push_back(format.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"ass_subs", "vlc_xspf", "vlc_lua", "mpv_ext", "davinci_edl"}));
}

// 1000 enabled mutes are more than the 999 events an EDL holds, so the generator returns an error
// instead of text, while an empty document still yields an ASS file.
TEST(PlayerExports, AnEdlOfTooManyCuesFailsWithTheGeneratorsMessage)
{
    std::vector<model::Cue> cues;
    // Each cue lasts 5 ms and a new one starts every 10 ms, so none overlap: 0–5, 10–15, and so on
    // up to 9990–9995.
    for (int i = 0; i < 1000; ++i)
        cues.push_back(exporttest::cue("audio", "mute", i * 10, i * 10 + 5));
    const auto text = generatePlayerExport("davinci_edl", exporttest::project(std::move(cues)));
    ASSERT_FALSE(text);
    EXPECT_FALSE(text.error().empty());
    EXPECT_TRUE(generatePlayerExport("ass_subs", exporttest::project({})));
}

} // namespace
