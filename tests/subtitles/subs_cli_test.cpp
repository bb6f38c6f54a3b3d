/*
 * Runs the built veilcast-cli tool as a child process and checks its exit code, standard output
 * and standard error. Each test writes its inputs into its own TempDir, and path turns filesystem
 * paths into process arguments. The subs commands convert, shift and re-time subtitle files, scan
 * prints profanity cues as JSON, and match ranks subtitle file names against a video. Across these
 * tests, exit code 0 means success, 2 wrong usage and 1 a file that could not be read.
 */
#include "tests/support/peers.h"
#include "tests/support/process.h"
#include "tests/support/shortfile.h"
#include "tests/support/tempdir.h"
#include "ui/model/json.h"
#include "ui/subtitles/core/profanity.h"
#include "ui/subtitles/core/srtformat.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace veilcast;
using veilcast::testsupport::TempDir;

namespace {

// Starts a fresh process for each call; args holds only the arguments, never the program name.
testsupport::ProcessResult cli(const QStringList &args)
{
    return testsupport::runProcess(testsupport::builtTool("tools/veilcast-cli/veilcast-cli"), args);
}

QString path(const std::filesystem::path &file)
{
    return QString::fromStdString(file.string());
}

// A byte-order mark, CRLF line ends and blocks out of time order; output checks show the tool
// reads all three and writes the cues sorted and renumbered.
const char *const kUnsorted = "\xEF\xBB\xBF"
                              "2\r\n00:00:20,000 --> 00:00:22,000\r\nSecond\r\n\r\n"
                              "1\r\n00:00:10,000 --> 00:00:12,000\r\nFirst\r\nline two\r\n\r\n"
                              "3\r\n00:00:30,000 --> 00:00:31,000\r\nThird\r\n";

TEST(SubsCli, ConvertShiftRetime)
{
    TempDir dir;
    const auto srt = path(dir.write("in.srt", kUnsorted));
    // An upper-case extension still selects the VTT reader, and the NOTE block yields no cue.
    const auto vtt = path(dir.write("in.VTT", "WEBVTT\n\nNOTE x\n\n00:00:01.000 --> 00:00:02.000\nHi\n"));

    // Both the separate form "--to vtt" and the joined form "--to=srt" are accepted.
    auto toVtt = cli({"subs", "convert", srt, "--to", "vtt"});
    EXPECT_EQ(toVtt.exitCode, 0) << toVtt.err;
    EXPECT_EQ(toVtt.out,
              "WEBVTT\n\n1\n00:00:10.000 --> 00:00:12.000\nFirst\nline two\n\n"
              "2\n00:00:20.000 --> 00:00:22.000\nSecond\n\n3\n00:00:30.000 --> 00:00:31.000\nThird\n");
    EXPECT_EQ(cli({"subs", "convert", vtt, "--to=srt"}).out, "1\n00:00:01,000 --> 00:00:02,000\nHi\n");

    // Shift and re-time keep the file's own format unless told otherwise.
    EXPECT_EQ(cli({"subs", "shift", vtt, "--by", "-1500"}).out,
              "WEBVTT\n\n1\n00:00:00.000 --> 00:00:00.500\nHi\n");
    // 10,000 + 250.9 is written as 10,250, since the writer drops the fraction; only the header
    // and first timing line are compared.
    EXPECT_EQ(cli({"subs", "shift", srt, "--by", "250.9", "--to", "vtt"}).out.substr(0, 40),
              "WEBVTT\n\n1\n00:00:10.250 --> 00:00:12.250\n");
    // Anchors index the file's order: line 0 starts at 20 s, line 2 at 30 s.
    auto retimed = cli({"subs", "retime", srt, "--anchor", "0:22000", "--anchor", "2:33000"});
    // Anchors map 20,000 to 22,000 and 30,000 to 33,000: scale 11,000 / 10,000 = 1.1 and offset
    // 22,000 - 20,000 × 1.1 = 0, so First at 10,000 to 12,000 lands on 11,000 to 13,200.
    EXPECT_EQ(retimed.exitCode, 0) << retimed.err;
    // Output must already be exactly what the writer makes of its own parse.
    EXPECT_EQ(subtitles::writeSrt(subtitles::parseSrt(retimed.out)), retimed.out);
    const auto lines = subtitles::parseSrt(retimed.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].startMs, 11000);
    EXPECT_EQ(lines[0].endMs, 13200);
    EXPECT_EQ(lines[2].startMs, 33000);
}

TEST(SubsCli, LegacyEncodingsAreReadAndWrittenAsUtf8)
{
    TempDir dir;
    // "Привет, чёрт!" in Windows-1251, and Latin-1 text that only a chosen encoding reads right.
    const auto cyrillic = path(dir.write(
        "ru.srt", "1\n00:00:01,000 --> 00:00:02,000\n\xCF\xF0\xE8\xE2\xE5\xF2, \xF7\xB8\xF0\xF2! "
                  "\xCF\xF0\xE8\xE2\xE5\xF2 \xE4\xF0\xF3\xE7\xFC\xFF, \xEA\xE0\xEA \xE4\xE5\xEB\xE0?\n"));
    // No --encoding is given, so the tool must recognise the encoding itself and still print
    // UTF-8.
    auto converted = cli({"subs", "convert", cyrillic, "--to", "vtt"});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(converted.out,
              "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.000\nПривет, чёрт! Привет друзья, как дела?\n");

    const auto latin = path(dir.write("fr.srt", "1\n00:00:01,000 --> 00:00:02,000\nd\xE9j\xE0 vu, merde\n"));
    // Here the encoding is named on the command line, as the comment above says this text needs.
    auto chosen = cli({"subs", "convert", latin, "--to", "srt", "--encoding", "ISO-8859-1"});
    EXPECT_EQ(chosen.out, "1\n00:00:01,000 --> 00:00:02,000\ndéjà vu, merde\n");

    const auto binary = path(dir.write("zip.srt", std::string("PK\x03\x04\0\0", 6)));
    // Binary content is refused with exit code 1 and an error naming the file.
    auto refused = cli({"scan", binary});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, binary.toStdString() + " is not a text file\n");
}

TEST(SubsCli, WrongUseAndMissingFiles)
{
    TempDir dir;
    const auto srt = path(dir.write("in.srt", kUnsorted));
    // Each call breaks one usage rule: a missing subcommand, option or file, an unknown format,
    // action or subcommand, a non-numeric offset or anchor, or a single anchor.
    const QStringList wrong[] = {
        {"subs"},
        {"subs", "convert", srt},
        {"subs", "convert", srt, "--to", "ass"},
        {"subs", "shift", srt, "--by", "soon"},
        {"subs", "shift", srt},
        {"subs", "retime", srt, "--anchor", "0:100"},
        {"subs", "retime", srt, "--anchor", "0:100", "--anchor", "x:200"},
        {"subs", "explode", srt},
        {"scan"},
        {"scan", srt, "--action", "duck"},
        {"match"},
    };
    for (const auto &args : wrong)
        EXPECT_EQ(cli(args).exitCode, 2) << args.join(' ').toStdString();
    // A missing input file is a read error, exit code 1, and the message names the file.
    auto missing = cli({"subs", "convert", path(dir.path() / "none.srt"), "--to", "srt"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.srt"), std::string::npos);
    EXPECT_EQ(cli({"scan", path(dir.path() / "none.srt")}).exitCode, 1);
}

TEST(SubsCli, AFifoNobodyWritesOrADeviceNeverHoldsACommand)
{
    TempDir dir;
    const auto fifo = dir.path() / "stream.srt";
    // Creates a named pipe that no process writes to.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read as the empty file it is until someone writes (the run would hang otherwise).
    auto converted = cli({"subs", "convert", path(fifo), "--to", "vtt"});
    // finished shows the run ended instead of waiting on the pipe.
    ASSERT_TRUE(converted.finished);
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(converted.out, "WEBVTT\n\n");
    // A device is refused before reading, so an endless source like /dev/zero is never consumed.
    auto device = cli({"scan", "/dev/zero"});
    EXPECT_EQ(device.exitCode, 1);
    EXPECT_EQ(device.err, "Cannot read /dev/zero: Not a regular file\n");

    // A file that ends before its size (as one cut short while it is read does) is an error,
    // where a mapped file used to end the program with SIGBUS.
    const auto shorter = testsupport::fileEndingBeforeItsSize();
    // On systems without such a file, as the message says, the rest of this test cannot run.
    if (!shorter)
        VEILCAST_PEER_MISSING("no kernel attribute file (/sys) stands in for a file cut short");
    auto cut = cli({"subs", "convert", path(*shorter), "--to", "vtt"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, "Cannot read " + shorter->string() + ": The file changed while it was read\n");
}

TEST(ScanCli, PrintsTheCuesOfTheFindings)
{
    TempDir dir;
    const auto sample = path(dir.write("sample.srt", subtitles::profanitySampleSrt()));
    // The first pass gives no --action, so bleep is the default; the second asks for mute.
    for (const char *action : {"bleep", "mute"}) {
        QStringList args{"scan", sample};
        if (std::string(action) == "mute")
            args << "--action"
                 << "mute";
        const auto run = cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto cues = model::Json::parse(run.out);
        ASSERT_EQ(cues.size(), 2u);
        EXPECT_EQ(cues[0]["action"], action);
        // The sample's hits at 16,500 to 17,800 and 38,500 to 40,000 are widened by 50 ms before
        // and 100 ms after.
        EXPECT_EQ(cues[0]["startMs"], 16450);
        EXPECT_EQ(cues[0]["endMs"], 17900);
        EXPECT_EQ(cues[0]["label"], "Profanity detected: \"shit\"");
        EXPECT_EQ(cues[1]["startMs"], 38450);
        EXPECT_EQ(cues[1]["endMs"], 40100);
        // Only the id prefix and the trailing index of the second cue are checked; the middle part
        // is not.
        EXPECT_EQ(cues[1]["id"].get<std::string>().rfind("auto-audio-", 0), 0u);
        EXPECT_EQ(cues[1]["id"].get<std::string>().substr(cues[1]["id"].get<std::string>().size() - 2), "-1");
    }
    const auto clean = path(dir.write("clean.srt", "1\n00:00:01,000 --> 00:00:02,000\nGood morning\n"));
    // A file with no findings prints an empty JSON array, not nothing.
    EXPECT_EQ(cli({"scan", clean}).out, "[]\n");
}

TEST(MatchCli, PrintsMatchesBestFirst)
{
    // The first argument is the video path; the rest are candidate names, and the expected list
    // holds only four of them.
    const auto run = cli({"match", "/films/Inception.2010.1080p.BluRay.x264.mkv", "Inception.srt",
                          "Inception.2010.1080p.BluRay.x264.fr.srt", "Inception (2010) ENG SDH.srt",
                          "Inception.2010.1080p.BluRay.x264.en.srt", "Inception.2010.1080p.BluRay.x264.srt",
                          "notes.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto expected = model::Json::parse(R"([
        {"filename": "Inception.2010.1080p.BluRay.x264.srt", "score": 100, "label": "Default Subtitles",
         "language": null, "isForced": false, "isSdh": false},
        {"filename": "Inception.2010.1080p.BluRay.x264.en.srt", "score": 95, "label": "English",
         "language": "English", "isForced": false, "isSdh": false},
        {"filename": "Inception.2010.1080p.BluRay.x264.fr.srt", "score": 95, "label": "French",
         "language": "French", "isForced": false, "isSdh": false},
        {"filename": "Inception (2010) ENG SDH.srt", "score": 85, "label": "English [SDH]",
         "language": "English", "isForced": false, "isSdh": true}])");
    EXPECT_EQ(model::Json::parse(run.out), expected);
    // A video with no candidate names prints an empty array.
    EXPECT_EQ(cli({"match", "Film.mkv"}).out, "[]\n");
}

} // namespace
