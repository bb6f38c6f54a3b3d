// Exports of documents and names that peers used to misread: every generated file stays one a
// player, an editor or a terminal reads as meant.
#include "tests/export/fixtures.h"
#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/textsafety.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"
#include "ui/model/document.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

bool contains(const std::string &text, const std::string &piece)
{
    return text.find(piece) != std::string::npos;
}

TEST(Xspf, LocationsAreUrlsThePlayerOpensAsTheFileNamed)
{
    struct Case
    {
        const char *name;
        const char *location;
    } cases[] = {
        {"part#1.mp4", "part%231.mp4"},
        {"what?.mkv", "what%3F.mkv"},
        {"100%.mkv", "100%25.mkv"},
        {"a b&c.mp4", "a%20b&c.mp4"},
        {"ü/clip.mp4", "%C3%BC/clip.mp4"},
        {"C:\\Films\\a#b.mkv", "file:///C:/Films/a%23b.mkv"},
        {"/films/x y.mkv", "file:///films/x%20y.mkv"},
        {"http:x.mp4", "./http:x.mp4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xspfLocation(c.name), c.location) << c.name;
}

TEST(Xspf, TextsXmlCannotHoldAreReplaced)
{
    // U+FFFE, U+FFFF, a control character and a byte that is no UTF-8.
    const std::string bad = "a\xEF\xBF\xBE b\xEF\xBF\xBF c\x01 d\xFF";
    // The bad text is used as the title; each of its four bad pieces becomes the same replacement
    // sequence, and " (Veilcast Cut)" is added after it.
    const std::string xspf = generateXspfPlaylist(project({}, bad, "clip.mp4"));
    EXPECT_TRUE(contains(
        xspf, "<title>a\xEF\xBF\xBD b\xEF\xBF\xBD c\xEF\xBF\xBD d\xEF\xBF\xBD (Veilcast Cut)</title>"))
        << xspf;
    // Reading the whole playlist with Qt's parser shows that the output is well-formed XML.
    QXmlStreamReader reader(QByteArray::fromStdString(xspf));
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

TEST(TextSafety, NoControlCharacterReachesALineFormatOrATerminal)
{
    EXPECT_EQ(printableLine("plain Ünïcode"), "plain Ünïcode");
    // The length 17 is needed because of the embedded NUL, where a char* constructor would stop.
    // NUL, ESC, the two-byte control character, DEL and the invalid byte each become one
    // replacement sequence, while the tab and the "\r\n" pair each become a single space.
    EXPECT_EQ(printableLine(std::string("a\0b\x1b[2J\tc\r\nd\xC2\x9B"
                                        "e\x7f\xFF",
                                        17)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD[2J c d\xEF\xBF\xBD"
              "e\xEF\xBF\xBD\xEF\xBF\xBD");

    // Twelve bytes, so that the NUL and the bytes after it are kept.
    const std::string hostile = std::string("x\0y\x1b]0;pwned\x07", 12);
    Cue audio = cue("audio", "mute", 1000, 2000, hostile).setLabel(hostile);
    Cue skip = cue("skip", "skip", 3000, 4000, hostile).setLabel(hostile);
    const Project doc = project({audio, skip}, hostile, hostile);
    // EDL and ASS files may keep newlines between their lines, but no other byte below 0x20 may
    // come from the label, category, title or source.
    for (const std::string &text : {*generateCmxEdl(doc), generateAssSubtitles(doc)}) {
        for (char c : text)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c) << "\n" << text;
    }
    // Explanation lines may not contain even a newline.
    for (const std::string &line : buildFfmpegCommand(doc).explanation) {
        for (char c : line)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
    }
}

TEST(Ass, HugeTimesAndBoxesStayWithinTheFormat)
{
    // Start and end times of ±1e308 are clamped to 0:00:00.00 and 99:59:59.99, and the huge x
    // still gives a finite position.
    const Project doc = project({Cue(Json::parse(
        R"({"id":"v","type":"video","action":"blur","startMs":-1e308,"endMs":1e308,"box":{"x":1e308,"y":0,"w":1,"h":1}})"))});
    const std::string ass = generateAssSubtitles(doc);
    EXPECT_TRUE(contains(ass, "Dialogue: 10,0:00:00.00,99:59:59.99,CensorBox,,0,0,0,,{\\an7\\pos(19200,0)"))
        << ass;
    EXPECT_EQ(formatAssTime(1e308), "99:59:59.99");
}

TEST(Edl, FramesCountAtTheFilmsRateAndTheEventsStopAt999)
{
    // A cue starting at 1.5 s shows the frame rate in use: half a second is 12 frames at 24 and 15
    // frames at 30.
    const Cue half = cue("skip", "skip", 1500, 2000);
    Project doc = project({half});
    EXPECT_TRUE(contains(*generateCmxEdl(doc), "00:00:01:12 00:00:02:00")); // 24 when unknown
    doc.setMetadataMember("fps", 30);
    EXPECT_TRUE(contains(*generateCmxEdl(doc), "00:00:01:15 00:00:02:00")); // the film's own rate
    // An explicit rate takes precedence over the film's 30; half a second is 12.5 frames at 25 and
    // is written as 12, so part frames are dropped.
    EXPECT_TRUE(contains(*generateCmxEdl(doc, 25), "00:00:01:12 00:00:02:00"));
    // Frames have two digits in a time code: a rate that needs three is refused, not written.
    EXPECT_TRUE(contains(*generateCmxEdl(doc, 99), "00:00:01:49 00:00:02:00"));
    doc.setMetadataMember("fps", 120);
    EXPECT_EQ(generateCmxEdl(doc).error(), "An edit decision list counts at most 99 frames a second in its "
                                           "time codes, and this film runs at 120.");
    doc.setMetadataMember("fps", 30);

    // 1000 copies of one enabled cue exceed the limit by count alone, and removing one copy makes
    // the export pass.
    std::vector<Cue> many(1000, half);
    auto refused = generateCmxEdl(project(many));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "An edit decision list holds at most 999 events, and this document has 1000 enabled "
              "cues. Export the cues in parts of at most 999.");
    many.pop_back();
    EXPECT_TRUE(generateCmxEdl(project(many)).ok());
}

TEST(FfmpegCommand, NamesFfmpegWouldReadAsAProtocolOrAnOptionAreMadeLiteral)
{
    struct Case
    {
        const char *name;
        const char *literal;
    } cases[] = {
        {"concat:a.mp4|b.mp4", "file:concat:a.mp4|b.mp4"},
        {"file:x.mp4", "file:file:x.mp4"},
        {"http://host/x.mp4", "file:http://host/x.mp4"},
        {"subfile,,start,0,end,9,,:x.mp4", "file:subfile,,start,0,end,9,,:x.mp4"},
        {"-", "file:-"},
        {"-i.mp4", "file:-i.mp4"},
        {"C:\\films\\x.mp4", "C:\\films\\x.mp4"},
        {"/films/a:b.mp4", "/films/a:b.mp4"},
        {"plain.mp4", "plain.mp4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ffmpegLiteralFileName(c.name), c.literal) << c.name;
    FfmpegOptions options;
    options.shell = ShellFlavor::Posix;
    options.inputFileName = "concat:a.mp4|b.mp4";
    // In the command, the prefixed name is single-quoted because it contains '|'.
    EXPECT_TRUE(contains(buildFfmpegCommand(project({}), options).command, "-i 'file:concat:a.mp4|b.mp4' "));
}

TEST(FfmpegCommand, AGraphTooLongForACommandLineGoesToAFilterScript)
{
    std::vector<Cue> cues;
    // Even i gives a 5 ms blackout and odd i gives a mute, so there are 1500 of each.
    for (int i = 0; i < 3000; ++i)
        cues.push_back(i % 2 ? cue("audio", "mute", i * 10, i * 10 + 5)
                             : cue("video", "blackout", i * 10, i * 10 + 5).setBox({0, 0, 0.1, 0.1}));
    FfmpegOptions options;
    options.shell = ShellFlavor::Posix;
    options.outputFileName = "out dir/censored.mp4";
    // The graph moves to a script file named after the output plus ".filters.txt", and the
    // command, now under 1000 characters, reads it with -filter_complex_script and maps the [vout]
    // and [aout] labels.
    const FfmpegCommand long_ = buildFfmpegCommand(project(cues), options);
    ASSERT_TRUE(long_.filterScript);
    EXPECT_EQ(long_.filterScript->fileName, "out dir/censored.mp4.filters.txt");
    EXPECT_LT(long_.command.size(), 1000u);
    EXPECT_TRUE(contains(
        long_.command,
        " -filter_complex_script 'out dir/censored.mp4.filters.txt' -map \"[vout]\" -map \"[aout]\" "))
        << long_.command;
    // The script holds the video chain from [0:v] and then the audio chain, each ending at its
    // label, and the last line ends in a newline.
    EXPECT_TRUE(long_.filterScript->content.starts_with("[0:v]drawbox="));
    EXPECT_TRUE(contains(long_.filterScript->content, "[vout];\n[0:a]volume="));
    EXPECT_TRUE(long_.filterScript->content.ends_with("[aout]\n"));

    // Ten cues fit on the command line, so no script is produced.
    cues.resize(10);
    EXPECT_FALSE(buildFfmpegCommand(project(cues), options).filterScript);
}

TEST(VlcInterface, ForAStudioExtensionCarriesItsRules)
{
    // For each of the three documents, the interface rebuilt from a generated extension must equal
    // the one generated directly.
    for (const Project &doc : {model::demoProject(), hostileProject(), project({})})
        EXPECT_EQ(vlcInterfaceForExtension(generateVlcExtension(doc)), generateVlcInterface(doc));
    const std::string empty = generateVlcInterface(Project().setTitle(""));
    // Text that is not an extension's cue table, here one with os.exit() inside it, gives the same
    // interface as a project with no cues and an empty title.
    EXPECT_EQ(vlcInterfaceForExtension("local embedded_cues = {\n    { startSec = 1 },\nos.exit()\n}\n"),
              empty);
}

// ---- the command-line tool ----

testsupport::ProcessResult cli(const QStringList &args, const testsupport::TempDir &dir)
{
    // Runs the built veilcast-cli with "export" before the arguments, in the temporary directory,
    // so that relative names resolve there.
    return testsupport::runProcess(testsupport::builtTool("tools/veilcast-cli/veilcast-cli"),
                                   QStringList{"export"} + args, QString::fromStdString(dir.path().string()));
}

TEST(ExportCli, WritesSafelyAndNeverOverItsOwnDocument)
{
    testsupport::TempDir dir;
    const std::string text = model::serializeProject(model::demoProject());
    const auto document = dir.write("doc.censor.json", text);
    std::filesystem::create_symlink(document, dir.path() / "link.censor.json");
    // Writing to the document itself, whether by its name, through a symlink or as "./", must exit
    // with 1 and that message and leave the document unchanged.
    for (const char *out : {"doc.censor.json", "link.censor.json", "./doc.censor.json"}) {
        auto run = cli({"--format", "ass", "doc.censor.json", "-o", out}, dir);
        EXPECT_EQ(run.exitCode, 1) << out;
        EXPECT_EQ(run.err, "Refusing to write " + std::string(out) + ": it is the document being exported\n");
        EXPECT_EQ(testsupport::readAll(document), text);
    }
    // Through a link to another file, the file is written and the link stays.
    const auto target = dir.write("target.ass", "old");
    std::filesystem::create_symlink(target, dir.path() / "out.ass");
    ASSERT_EQ(cli({"--format", "ass", "doc.censor.json", "-o", "out.ass"}, dir).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "out.ass"));
    EXPECT_EQ(testsupport::readAll(target), generateAssSubtitles(model::demoProject()));

    // Without -o, the EDL goes to standard output; --fps 25 must give the same text as
    // generateCmxEdl at 25, and --fps 0 exits with 2.
    auto fps = cli({"--format", "edl", "doc.censor.json", "--fps", "25"}, dir);
    EXPECT_EQ(fps.out, *generateCmxEdl(model::demoProject(), 25));
    EXPECT_EQ(cli({"--format", "edl", "doc.censor.json", "--fps", "0"}, dir).exitCode, 2);
}

// With 3000 mutes the graph goes to a script file, so the CLI writes render.sh holding the command
// and also writes the script next to out.mp4 under the name the command uses.
TEST(ExportCli, WritesTheFilterScriptTheCommandNames)
{
    testsupport::TempDir dir;
    std::vector<Cue> cues;
    for (int i = 0; i < 3000; ++i)
        cues.push_back(cue("audio", "mute", i * 10, i * 10 + 5));
    const Project doc = project(cues);
    dir.write("doc.censor.json", model::serializeProject(doc));
    auto run = cli({"--format", "ffmpeg", "doc.censor.json", "--output", "out.mp4", "-o", "render.sh"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    FfmpegOptions options;
    options.outputFileName = "out.mp4";
    const FfmpegCommand built = buildFfmpegCommand(doc, options);
    ASSERT_TRUE(built.filterScript);
    EXPECT_EQ(testsupport::readAll(dir.path() / "render.sh"), built.command + "\n");
    EXPECT_EQ(testsupport::readAll(dir.path() / "out.mp4.filters.txt"), built.filterScript->content);
}

} // namespace
