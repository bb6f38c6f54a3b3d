/*
 * Runs the command-line tool's export subcommand and compares its output with the library
 * generators called directly on the same document. This checks that the tool adds nothing of its
 * own to the generated text. Each test serialises a Project into a TempDir and passes the file
 * path. The local cli helper puts "export" in front of every argument list.
 */
#include "tests/export/fixtures.h"
#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/exportlosses.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/vlcextension.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

testsupport::ProcessResult cli(const QStringList &args)
{
    return testsupport::runProcess(testsupport::builtTool("tools/veilcast-cli/veilcast-cli"),
                                   QStringList{"export"} + args);
}

TEST(ExportCli, PrintsOrWritesEachFormat)
{
    testsupport::TempDir dir;
    const Project doc = hostileProject();
    const QString path
        = QString::fromStdString(dir.write("doc.censor.json", model::serializeProject(doc)).string());

    // mpv-glsl takes no document path, since the shader output does not depend on a document.
    EXPECT_EQ(cli({"--format", "edl", path}).out, *generateCmxEdl(doc));
    EXPECT_EQ(cli({"--format", "vlc-intf", path}).out, generateVlcInterface(doc));
    EXPECT_EQ(cli({"--format", "mpv-glsl"}).out, generateMpvShader());

    const QString out = QString::fromStdString((dir.path() / "veilcast.lua").string());
    // With -o the text goes to the file and standard output stays empty.
    auto written = cli({"--format", "mpv-lua", path, "-o", out});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(testsupport::readAll(out.toStdString()), generateMpvScript(doc));
}

TEST(ExportCli, ReportPrintsWhatTheExportCannotCarry)
{
    testsupport::TempDir dir;
    Project doc = project({cue("audio", "bleep", 1000, 2000), cue("skip", "skip", 3000, 4000),
                           cue("video", "pixelate", 5000, 6000)});
    const QString path
        = QString::fromStdString(dir.write("doc.censor.json", model::serializeProject(doc)).string());
    // The command-line format names map to loss-report keys: vlc-lua to "vlc_lua", xspf to
    // "vlc_xspf". --no-cuts passes false as the third argument of exportLosses.
    struct Case
    {
        QStringList args;
        std::string expected;
    } cases[] = {
        {{"--format", "ffmpeg", "--report"}, formatLossReport(exportLosses("ffmpeg", doc))},
        {{"--format", "ffmpeg", "--no-cuts", "--report"},
         formatLossReport(exportLosses("ffmpeg", doc, false))},
        {{"--format", "vlc-lua", "--report"}, formatLossReport(exportLosses("vlc_lua", doc))},
        {{"--format", "xspf", "--report"}, formatLossReport(exportLosses("vlc_xspf", doc))},
    };
    for (const Case &c : cases) {
        auto run = cli(c.args + QStringList{path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
        // rfind at position 0 tests for a prefix. Each document here loses something, so the
        // report takes its list form.
        EXPECT_EQ(run.out.rfind("What this export cannot carry:\n- ", 0), 0u) << run.out;
    }
    // The report and the file together; a document that loses nothing says so.
    const QString out = QString::fromStdString((dir.path() / "out.ass").string());
    Project plain = project({cue("video", "blackout", 0, 1000)});
    // The cue is rebuilt from raw JSON to give it a box. A boxed blackout loses nothing in ASS, so
    // the report is the one-line "nothing" form.
    plain.setCues({model::Cue(model::Json::parse(
        R"({"id":"b","type":"video","action":"blackout","startMs":0,"endMs":1000,"box":{"x":0,"y":0,"w":0.5,"h":0.5}})"))});
    const QString plainPath
        = QString::fromStdString(dir.write("plain.censor.json", model::serializeProject(plain)).string());
    auto both = cli({"--format", "ass", "--report", plainPath, "-o", out});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, "What this export cannot carry: nothing.\n");
    EXPECT_EQ(testsupport::readAll(out.toStdString()), generateAssSubtitles(plain));
}

TEST(ExportCli, FfmpegOptionsMapToTheOptionsRecord)
{
    testsupport::TempDir dir;
    const Project doc = project({cue("skip", "skip", 1000, 2000), cue("audio", "mute", 3000, 4000)});
    const QString path
        = QString::fromStdString(dir.write("doc.censor.json", model::serializeProject(doc)).string());

    // Each field set here matches one flag in the run below. Fields left at their defaults must
    // match the tool's defaults, because the command is compared whole.
    FfmpegOptions options;
    options.inputFileName = "in put.mkv";
    options.outputFileName = "out's.mp4";
    options.videoCodec = "libx265";
    options.crf = 0;
    options.includeSkipsAsHardCuts = false;
    options.shell = ShellFlavor::Posix;
    auto run = cli({"--format", "ffmpeg", path, "--input", "in put.mkv", "--output", "out's.mp4", "--vcodec",
                    "libx265", "--crf", "0", "--no-cuts", "--shell", "posix"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, buildFfmpegCommand(doc, options).command + "\n");

    auto explained = cli({"--format", "ffmpeg", path, "--explain"});
    // The explanation gives one line per active cue, except skip cues, which are summed into one
    // counted line.
    EXPECT_EQ(explained.out, "Cut out 1 skip cue interval(s) to remove unrated/sensitive scenes\n"
                             "Silence audio at [3.000s - 4.000s] for profanity\n");
    EXPECT_EQ(cli({"--format", "ffmpeg",
                   QString::fromStdString(dir.write("e.json", model::serializeProject(project({}))).string()),
                   "--explain"})
                  .out,
              "No active cues found to render.\n");
}

TEST(ExportCli, RejectsWrongUse)
{
    testsupport::TempDir dir;
    const QString path
        = QString::fromStdString(dir.write("doc.json", model::serializeProject(project({}))).string());
    const QString bad = QString::fromStdString(dir.write("bad.json", "{\"cues\":[]}").string());
    struct Case
    {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"--format", "pdf", path}, 2},
        {{path}, 2},
        {{"--format", "edl"}, 2},
        {{"--format", "edl", path, "--crf", "3"}, 2},
        {{"--format", "ffmpeg", path, "--crf", "high"}, 2},
        {{"--format", "edl", bad}, 1},
        {{"--format", "edl", "/no/such/doc.json"}, 1},
    };
    for (const auto &c : cases) {
        auto run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.out, "") << c.args.join(' ').toStdString();
    }
    // A document that fails to parse is reported with the shared model message and a line feed.
    EXPECT_EQ(cli({"--format", "edl", bad}).err, std::string(model::kInvalidDocumentMessage) + "\n");
}

} // namespace
