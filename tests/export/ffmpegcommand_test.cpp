/*
 * Checks the FFmpeg command line built from a document: the plain transcode when no cue is
 * enabled, the drawbox, crop/boxblur/overlay and volume filters each cue becomes, the
 * select/aselect cut appended after them, and the explanation lines. Further tests check how file
 * names and the codec are quoted for POSIX shells and for PowerShell. The last test runs the POSIX
 * command through a real sh, with printf in place of ffmpeg, to see every name arrive as one
 * unchanged argument.
 */
#include "tests/export/fixtures.h"
#include "tests/support/peers.h"
#include "ui/export/core/ffmpegcommand.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

// Only the shell is set; everything else keeps its defaults, which the first test shows to give
// libx264 at CRF 20 and AAC at 192k.
FfmpegOptions posix()
{
    FfmpegOptions options;
    options.shell = ShellFlavor::Posix;
    return options;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The only cue is disabled, so no filter is added and there is nothing to explain.
TEST(FfmpegCommand, DocumentWithoutCuesGivesThePlainTranscode)
{
    auto result
        = buildFfmpegCommand(project({cue("video", "blackout", 0, 1).setEnabled(false)}, "F", ""), posix());
    EXPECT_EQ(result.command, "ffmpeg -i \"input_video.mp4\" -c:v libx264 -crf 20 -c:a aac -b:a 192k "
                              "-movflags +faststart \"censored_output.mp4\"");
    EXPECT_TRUE(result.explanation.empty());

    // With the input name emptied, the document's source "movie.mkv" is used, while CRF 0 and the
    // codec "copy" are written exactly as given; an empty output name falls back to
    // "censored_output.mp4".
    FfmpegOptions options = posix();
    options.crf = 0;
    options.inputFileName = "";
    options.outputFileName = "";
    options.videoCodec = "copy";
    EXPECT_EQ(buildFfmpegCommand(project({}, "F", "movie.mkv"), options).command,
              "ffmpeg -i \"movie.mkv\" -c:v copy -crf 0 -c:a aac -b:a 192k -movflags +faststart "
              "\"censored_output.mp4\"");
}

TEST(FfmpegCommand, CutsComeAfterTheCueFiltersAndFollowTheSwitch)
{
    // Cues of type "skip" are cut whatever their action, so 5–6 s, 1.234–5.678 s and 9–9.5 s are
    // cut, in document order and unmerged even though the first two overlap; the audio cue with
    // action "skip" adds neither a filter nor an explanation line.
    auto doc = project({cue("skip", "mute", 5000, 6000), cue("video", "blackout", 6500, 7500),
                        cue("skip", "skip", 1234, 5678), cue("audio", "mute", 7000, 8000),
                        cue("skip", "skip", 9000, 9500), cue("audio", "skip", 100, 200)});
    auto cut = buildFfmpegCommand(doc, posix());
    // The blackout at 6.5 s keeps its source time: the cut is the last link of each chain.
    EXPECT_TRUE(contains(cut.command,
                         "-vf "
                         "\"drawbox=x=iw*0.0000:y=ih*0.0000:w=iw*1.0000:h=ih*1.0000:color=black:t=fill:"
                         "enable='between(t,6.500,7.500)',"
                         "select='not(between(t,5.000,6.000)+between(t,1.234,5.678)+between(t,9.000,9.500))',"
                         "setpts=N/FRAME_RATE/TB\""))
        << cut.command;
    EXPECT_TRUE(contains(
        cut.command, "-af \"volume=enable='between(t,7.000,8.000)':volume=0,"
                     "aselect='not(between(t,5.000,6.000)+between(t,1.234,5.678)+between(t,9.000,9.500))',"
                     "asetpts=N/SR/TB\""))
        << cut.command;
    // The cut is explained first, in one line that counts its intervals, and then each cue follows
    // in document order.
    EXPECT_EQ(cut.explanation,
              (std::vector<std::string>{"Cut out 3 skip cue interval(s) to remove unrated/sensitive scenes",
                                        "Blackout at [6.500s - 7.500s] for profanity",
                                        "Silence audio at [7.000s - 8.000s] for profanity"}));

    // With cuts off, neither select nor aselect appears, and only the first explanation line, the
    // one for the cut, is dropped.
    FfmpegOptions keep = posix();
    keep.includeSkipsAsHardCuts = false;
    auto kept = buildFfmpegCommand(doc, keep);
    EXPECT_FALSE(contains(kept.command, "select"));
    EXPECT_EQ(kept.explanation, std::vector<std::string>(cut.explanation.begin() + 1, cut.explanation.end()));
}

TEST(FfmpegCommand, VideoAndAudioCueForms)
{
    // The "outline" cue appears in no explanation line; the two ducks differ only in their ratio,
    // which shows the default.
    auto doc = project({
        cue("video", "pixelate", 0, 1000, "pii").removeKeyframes(),
        cue("video", "blackout", 1000, 2000, "gore").setBox({0.12345, 0.5, 0.25, 0.125}),
        cue("video", "blur", 2000, 3000, "nudity").setBox({0.8, 0.9, 0.5, 0.5}).setParam("blurRadius", 12.5),
        cue("video", "outline", 0, 1000),
        cue("audio", "duck", 0, 1000, "talk"),
        cue("audio", "duck", 0, 1000, "talk").setParam("duckRatio", 0.35),
        cue("audio", "bleep", 1000, 2000),
    });
    auto result = buildFfmpegCommand(doc, posix());
    // The pixelate cue has no box, so it covers the whole frame with a 90% opaque dark grey rather
    // than a mosaic.
    EXPECT_TRUE(contains(result.command,
                         "drawbox=x=iw*0.0000:y=ih*0.0000:w=iw*1.0000:h=ih*1.0000:color=0x1a1a1a@0.9:"
                         "t=fill:enable='between(t,0.000,1.000)'"));
    // An x of 0.12345 is written with four decimals as 0.1235.
    EXPECT_TRUE(
        contains(result.command, "drawbox=x=iw*0.1235:y=ih*0.5000:w=iw*0.2500:h=ih*0.1250:color=black"));
    // The blur is cut out of the frame, clipped to it, and laid back only during the cue.
    EXPECT_TRUE(contains(result.command,
                         "crop=w='max(2,iw*0.2000)':h='max(2,ih*0.1000)':x=iw*0.8000:y=ih*0.9000,"
                         "boxblur=luma_radius='min(12.5,min(w,h)/2)'"));
    EXPECT_TRUE(
        contains(result.command, "overlay=x=main_w*0.8000:y=main_h*0.9000:enable='between(t,2.000,3.000)'"));
    // The duck without a ratio goes to 0.2, and the bleep becomes a plain volume=0, the same
    // filter a mute gives; the last filter closes the -af quote.
    EXPECT_TRUE(contains(result.command, "volume=enable='between(t,0.000,1.000)':volume=0.2,"
                                         "volume=enable='between(t,0.000,1.000)':volume=0.35,"
                                         "volume=enable='between(t,1.000,2.000)':volume=0\""));
    EXPECT_EQ(result.explanation, (std::vector<std::string>{
                                      "Pixelate/obscure block at [0.000s - 1.000s] for pii",
                                      "Blackout at [1.000s - 2.000s] for gore",
                                      "Blur (radius 12.5) at [2.000s - 3.000s] for nudity",
                                      "Duck audio to 20% at [0.000s - 1.000s] for talk",
                                      "Duck audio to 35% at [0.000s - 1.000s] for talk",
                                      "Silence audio at [1.000s - 2.000s] for profanity",
                                  }));
}

TEST(FfmpegCommand, FileNamesAreQuotedForTheTargetShell)
{
    struct Case
    {
        std::string name;
        ShellFlavor shell;
        std::string quoted;
    } cases[] = {
        {"My Film (2020) [HD], part+1@home_v2.mp4", ShellFlavor::Posix,
         "\"My Film (2020) [HD], part+1@home_v2.mp4\""},
        {"Amélie Ωmega.mkv", ShellFlavor::Posix, "\"Amélie Ωmega.mkv\""},
        {"it's $HOME.mp4", ShellFlavor::Posix, "'it'\\''s $HOME.mp4'"},
        {"it's $HOME.mp4", ShellFlavor::PowerShell, "'it''s $HOME.mp4'"},
        {"a\xE2\x80\x99"
         "b`c.mp4",
         ShellFlavor::PowerShell,
         "'a\xE2\x80\x99\xE2\x80\x99"
         "b`c.mp4'"},
        {"x\"y\\z.mp4", ShellFlavor::Posix, "'x\"y\\z.mp4'"},
    };
    // Each name is put in as the input file, and the command up to " -c:v" is compared. Names with
    // spaces, brackets or non-ASCII letters go in double quotes; a quote, $ or backslash switches
    // to single quotes, where POSIX writes ' as '\'' and PowerShell doubles it. PowerShell also
    // doubles the three-byte character after "a", but leaves the backtick as it is.
    for (const auto &c : cases) {
        FfmpegOptions options;
        options.shell = c.shell;
        options.inputFileName = c.name;
        const std::string command = buildFfmpegCommand(project({}), options).command;
        EXPECT_EQ(command.substr(0, command.find(" -c:v")), "ffmpeg -i " + c.quoted);
    }
    // A name starting with '-' gains "file:" so that it cannot be read as an option, and a codec
    // holding ';' is single-quoted so the shell does not end the command there.
    FfmpegOptions dash = posix();
    dash.outputFileName = "-y.mp4";
    dash.videoCodec = "libx264;rm";
    const std::string command = buildFfmpegCommand(project({}), dash).command;
    EXPECT_TRUE(contains(command, "-c:v 'libx264;rm'"));
    // The output file is the last word of the command.
    EXPECT_EQ(command.substr(command.rfind(' ') + 1), "'file:-y.mp4'");
}

// The POSIX form is checked against a real shell: every name arrives as one literal argument.
TEST(FfmpegCommand, APosixShellPassesEveryNameThroughLiterally)
{
    // tool() looks sh up on the PATH; an empty result means none was found.
    const QString sh = tool("sh");
    if (sh.isEmpty())
        VEILCAST_PEER_MISSING("no POSIX shell");
    testsupport::TempDir dir;
    // The names hold quotes, command substitution, a newline, shell operators, a glob and a
    // leading dash. A $(...) or backquote that the shell ran would create "pwned" in the temporary
    // directory, and the last check looks for that file.
    const std::string names[]
        = {"plain name.mp4", "it's.mp4",       "$(touch pwned).mp4",        "`touch pwned`.mp4",
           "a\"b\\c!d.mp4",  "two\nlines.mp4", "semi;colon&amp|pipe>x.mp4", "*.mp4",
           "-rf.mp4"};
    for (const auto &name : names) {
        FfmpegOptions options = posix();
        options.inputFileName = name;
        std::string command = buildFfmpegCommand(project({}), options).command;
        // Swap the program for one that prints its arguments, one per line ending in "|".
        command.replace(0, 6, "printf '%s|' ");
        // It runs in the temporary directory, so "*.mp4" and any file a command creates stay
        // there.
        auto run = testsupport::runProcess(sh, {"-c", QString::fromStdString(command)},
                                           QString::fromStdString(dir.path().string()));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // FFmpeg strips the "file:" that keeps "-rf.mp4" from reading as an option.
        EXPECT_EQ(run.out.substr(0, run.out.find("|-c:v|")), "-i|" + ffmpegLiteralFileName(name)) << command;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

} // namespace
