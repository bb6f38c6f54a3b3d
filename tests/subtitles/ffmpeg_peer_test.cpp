// The studio's subtitle files against FFmpeg's own demuxers: what the studio writes, ffmpeg reads
// back line for line, and real-world file shapes read the same in both where ffmpeg reads them.
#include "tests/subtitles/peer_support.h"
#include "tests/support/tempdir.h"
#include "ui/model/json.h"
#include "ui/subtitles/core/demosubtitles.h"
#include "ui/subtitles/core/retime.h"
#include "ui/subtitles/core/srtformat.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::testsupport;

namespace {

const std::filesystem::path kData = std::filesystem::path(VEILCAST_SOURCE_DIR) / "tests/data/subtitles";
// Shapes ffmpeg reads as the studio does: BOM, CR LF and lone CR, cue settings, NOTE blocks and cue
// identifiers, white-space-only separator lines, times past 100 hours.
const std::filesystem::path kCorpus = kData / "corpus";
// Shapes ffmpeg 5.1 reads otherwise (a number before the times, STYLE and REGION blocks, stray blocks
// between cues, which it folds into the cue before): each NAME has a twin NAME.plain.srt in a form
// ffmpeg reads, and the studio must read NAME as ffmpeg reads the twin.
const std::filesystem::path kOddShapes = kData / "odd_shapes";

bool isPlainTwin(const std::filesystem::path &file)
{
    return file.stem().extension() == ".plain";
}

// ffprobe's hex dump of a packet: "00000000: 4865 6c6c 6f0a ...  Hello." per 16 bytes.
std::string fromHexDump(const std::string &dump)
{
    std::string bytes;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t stop = dump.find('\n', start);
        if (stop == std::string::npos)
            stop = dump.size();
        const std::string line = dump.substr(start, stop - start);
        start = stop + 1;
        if (line.size() < 10 || line[8] != ':')
            continue;
        std::string hex;
        for (char c : line.substr(10, 40)) {
            if (c != ' ')
                hex.push_back(c);
        }
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The subtitle packets as ffmpeg's demuxer reads the file (times in its 1/1000 time base).
std::vector<TimedText> readByFfmpeg(const std::filesystem::path &file)
{
    const std::string ffprobe = ffprobeProgram();
    EXPECT_FALSE(ffprobe.empty()) << "ffprobe (package ffmpeg) is needed for this test";
    const auto run = runProcess(QString::fromStdString(ffprobe),
                                {"-v", "error", "-show_data", "-show_entries", "packet=pts,duration,data",
                                 "-of", "json", QString::fromStdString(file.string())});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<TimedText> lines;
    const auto json = model::Json::parse(run.out, nullptr, false);
    if (!json.is_object() || !json.contains("packets"))
        return lines;
    for (const auto &packet : json["packets"]) {
        const double pts = packet.value("pts", 0.0);
        lines.push_back(
            {pts, pts + packet.value("duration", 0.0), trimmedLines(fromHexDump(packet.value("data", "")))});
    }
    return lines;
}

std::vector<TimedText> readByStudio(const std::filesystem::path &file)
{
    return inTimeOrder(subtitles::parseSubtitleFile(file.filename().string(), readAll(file)));
}

// Lines that exercise the writer: out of order, equal starts, several display lines, a fractional
// shift, and times past the hundredth hour.
subtitles::SubtitleList writerSample()
{
    subtitles::SubtitleList cues = subtitles::demoSubtitles();
    cues.push_back({"a", 1000, 1900, "Before the demo\nin two lines"});
    cues.push_back({"b", 2000, 2400, "Same start as the first demo line"});
    cues.push_back({"c", 359999000, 360001500, "Across the hundredth hour"});
    cues.push_back({"d", 450000123, 450003000, "Far beyond it"});
    auto shifted = subtitles::shiftSubtitles({{"e", 50000, 51000, "Shifted by a fraction"}}, 0.75);
    cues.push_back(shifted[0]);
    return cues;
}

TEST(FfmpegPeer, ReadsWhatTheStudioWrites)
{
    TempDir dir;
    const auto cues = writerSample();
    std::vector<TimedText> expected = inTimeOrder(cues);
    for (auto &line : expected) {
        line.startMs = std::floor(line.startMs);
        line.endMs = std::floor(line.endMs);
    }
    const auto srt = dir.write("studio.srt", subtitles::writeSrt(cues));
    const auto vtt = dir.write("studio.vtt", subtitles::writeVtt(cues));
    EXPECT_EQ(readByFfmpeg(srt), expected);
    EXPECT_EQ(readByFfmpeg(vtt), expected);
}

TEST(FfmpegPeer, CorpusReadsTheSameInBoth)
{
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus)) {
        ++files;
        const auto byStudio = readByStudio(entry.path());
        EXPECT_FALSE(byStudio.empty()) << entry.path();
        EXPECT_EQ(byStudio, readByFfmpeg(entry.path())) << entry.path();
    }
    EXPECT_GE(files, 7);
}

TEST(FfmpegPeer, OddShapesReadAsFfmpegReadsTheirPlainTwins)
{
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kOddShapes)) {
        if (isPlainTwin(entry.path()))
            continue;
        ++files;
        auto twin = entry.path();
        twin.replace_extension(".plain.srt");
        const auto byFfmpeg = readByFfmpeg(twin);
        EXPECT_FALSE(byFfmpeg.empty()) << twin;
        EXPECT_EQ(readByStudio(entry.path()), byFfmpeg) << entry.path();
    }
    EXPECT_GE(files, 3);
}

// The command-line conversion, both ways, over every corpus file: ffmpeg reads the converted file
// exactly as the studio read the original.
TEST(FfmpegPeer, ConvertedCorpusReadsTheSame)
{
    TempDir dir;
    const QString cli = builtTool("tools/veilcast-cli/veilcast-cli");
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus)) {
        const auto original = readByStudio(entry.path());
        for (const char *format : {"srt", "vtt"}) {
            const auto run = runProcess(
                cli, {"subs", "convert", QString::fromStdString(entry.path().string()), "--to", format});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const auto converted = dir.write(entry.path().stem().string() + "." + format, run.out);
            EXPECT_EQ(readByFfmpeg(converted), original) << entry.path() << " as " << format;
        }
    }
}

} // namespace
