/*
 * Runs the built command-line tool and the studio binary as child processes and checks their exit
 * codes, standard output and standard error against exact text. The local helper cli wraps
 * testsupport::runProcess for the command-line tool and takes an optional working directory. Tests
 * that pass relative file names first write their inputs into a TempDir and run the tool from
 * there, so those names resolve inside it. Tests share nothing beyond the built binaries, so they
 * can run in any order.
 */
#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace veilcast;
using veilcast::testsupport::TempDir;

namespace {

// With the default empty cwd, runProcess decides the working directory; tests that pass relative
// file names give the TempDir path instead.
testsupport::ProcessResult cli(const QStringList &args, const QString &cwd = {})
{
    return testsupport::runProcess(testsupport::builtTool("tools/veilcast-cli/veilcast-cli"), args, cwd);
}

TEST(Cli, DocCommands)
{
    auto demo = cli({"doc", "demo"});
    EXPECT_EQ(demo.exitCode, 0);
    // The printed demo document must match the library's own serializer byte for byte, plus one
    // trailing line feed, so a change to serializeProject or demoProject shows up here.
    EXPECT_EQ(demo.out, model::serializeProject(model::demoProject()) + "\n");

    TempDir dir;
    const auto good = QString::fromStdString(
        dir.write("a.censor.json", "{\"metadata\":{\"title\":1.0},\"cues\":[]}").string());
    const auto bad = QString::fromStdString(dir.write("b.censor.json", "{\"cues\":[]}").string());
    EXPECT_EQ(cli({"doc", "check", good}).exitCode, 0);
    const auto odd = QString::fromStdString(dir.write("c.censor.json", R"({"metadata":{},"cues":[
        {"id":"a","type":"audio","action":"mute","startMs":0,"endMs":10},
        {"id":"z","type":"audio","action":"whisper","startMs":0,"endMs":10}]})")
                                                .string());
    // A cue with an unknown action is reported on standard error by its 1-based position and its
    // id ("cue 2 (z)"), but the document still passes.
    auto warned = cli({"doc", "check", odd});
    EXPECT_EQ(warned.exitCode, 0); // kept, not rejected
    EXPECT_EQ(warned.err, "cue 2 (z): Unknown audio action \"whisper\": kept in the document, not applied\n");
    // A document without metadata is a hard error: exit code 1 plus the format message.
    auto rejected = cli({"doc", "check", bad});
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_EQ(rejected.err, "Invalid .censor.json format: Missing metadata or cues array.\n");
    // format re-prints with two-space indentation, and the number 1.0 comes back as 1.
    EXPECT_EQ(cli({"doc", "format", good}).out,
              "{\n  \"metadata\": {\n    \"title\": 1\n  },\n  \"cues\": []\n}\n");
}

// An output name that FFmpeg would take for a protocol names a local file: the video writers never
// reach the network or another protocol, whatever they are told to write.
TEST(Cli, VideoWritersTakeTheirOutputNameAsALocalFile)
{
    TempDir dir;
    const QString cwd = QString::fromStdString(dir.path().string());
    // A real folder named like the protocol prefix must exist beforehand, so the local path
    // spelled with a doubled slash has a directory to land in; the doubled slash resolves like a
    // single one.
    std::filesystem::create_directories(dir.path() / "tcp:" / "127.0.0.1:9");
    dir.write("film.censor.json", model::serializeProject(model::demoProject()));
    struct Case
    {
        QStringList args;
        // The path, relative to the TempDir, where the output file must appear after the run.
        const char *written;
    };
    const Case cases[] = {
        {{"demo", "-o", "concat:film.mkv", "--length", "1"}, "concat:film.mkv"},
        {{"demo", "-o", "tcp://127.0.0.1:9/demo.mkv", "--length", "1"}, "tcp:/127.0.0.1:9/demo.mkv"},
        {{"render", "concat:film.mkv", "--doc", "film.censor.json", "-o", "tcp://127.0.0.1:9/out.mkv"},
         "tcp:/127.0.0.1:9/out.mkv"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        auto run = cli(c.args, cwd);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::error_code missing;
        // The error_code overload reports a missing file through missing instead of throwing, so
        // the expectation below can print the reason.
        const auto size = std::filesystem::file_size(dir.path() / c.written, missing);
        EXPECT_FALSE(missing) << c.written << ": " << missing.message();
        // More than 1000 bytes rules out an empty or stub file; a one-second render is expected to
        // exceed it.
        EXPECT_GT(size, 1000u);
    }
}

TEST(Cli, HostAndLaunchScan)
{
    // Without launch arguments, the host command reports no launch media, printed as JSON null.
    auto launch = cli({"host", "get_launch_media_path"});
    EXPECT_EQ(launch.exitCode, 0);
    EXPECT_EQ(launch.out, "null\n");

    auto missing = cli({"host", "load_media_info", "{\"videoPath\":\"/no/such.mkv\"}"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "File does not exist: /no/such.mkv\n");

    TempDir dir;
    const std::string clip = dir.write("clip.webm", "x").string();
    // The unknown --bogus flag is skipped, and the relative clip.webm comes out as the same path
    // that TempDir::write returned.
    auto scanned = cli({"launch-scan", "--bogus", "clip.webm"}, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(scanned.out, clip + "\n");
    // --video with no file after it prints nothing and still exits 0.
    auto nothing = cli({"launch-scan", "--video"});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_EQ(nothing.out, "");
}

TEST(Studio, OwnOptionsAreNotTakenForMedia)
{
    // --help and --version must be answered by the studio itself rather than taken as media file
    // names to open.
    auto help = testsupport::runProcess(testsupport::builtTool("src/veilcast"), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: veilcast"), std::string::npos);
    auto version = testsupport::runProcess(testsupport::builtTool("src/veilcast"), {"--version"});
    EXPECT_EQ(version.out, "Veilcast Studio v1.17.0\n");
}

TEST(Studio, SaysPlainlyWhenThereIsNoDisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing all three variables leaves the child no display to find, even when the test runs on
    // a desktop session.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("VEILCAST_INSTANCE_KEY"), QStringLiteral("veilcast-test-no-display"));
    // No arguments, the default working directory, a 30000 ms timeout and the edited environment.
    auto run = testsupport::runProcess(testsupport::builtTool("src/veilcast"), {}, {}, 30000, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Veilcast Studio needs a graphical display and none was found (set DISPLAY, or render "
                       "without one with the --capture option).\n");
}

} // namespace
