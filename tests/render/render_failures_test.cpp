// Bad input and interruptions: a clear message, no crash, nothing half-written under the output's
// name, the source untouched.
#include "tests/render/renderclips.h"
#include "ui/model/document.h"
#include "ui/render/engine/renderer.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

using namespace veilcast;
using namespace veilcast::rendertest;
namespace fs = std::filesystem;

namespace {

QByteArray digestOf(const fs::path &file)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(testsupport::readAll(file)),
                                    QCryptographicHash::Sha256);
}

// The streams of a file, as "video,audio".
std::string streamsOf(const fs::path &file)
{
    const ProcessResult run = testsupport::runProcess(
        tool("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", q(file)});
    std::string kinds = run.out;
    std::replace(kinds.begin(), kinds.end(), '\n', ',');
    return kinds;
}

constexpr const char *kEveryKind = R"({"metadata":{},"cues":[
  {"id":"a","type":"audio","action":"bleep","startMs":500,"endMs":900},
  {"id":"v","type":"video","action":"blur","startMs":500,"endMs":900}]})";

TEST(RenderFailures, WhatCannotBeRenderedIsSaidAndLeavesNothing)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    const auto film = makeClip(dir, "film", {.seconds = 3, .container = "mkv"});
    const auto docs = dir.path() / "docs";
    fs::create_directories(docs);
    const auto every = dir.write("docs/every.censor.json", kEveryKind);
    const auto allSkipped = dir.write("docs/skipped.censor.json", R"({"metadata":{},"cues":[
      {"id":"s","type":"skip","action":"skip","startMs":0,"endMs":60000}]})");
    const auto broken = dir.write("docs/broken.censor.json", R"({"cues":[]})");
    const auto out = dir.path() / "out.mp4";
    struct Case
    {
        QStringList args;
        int exitCode;
        std::string error;
    };
    const Case cases[] = {
        {{"render", "/no/such/film.mp4", "--doc", q(every), "-o", q(out)},
         1,
         "/no/such/film.mp4: No such file or directory\n"},
        {{"render", q(film), "--doc", q(every), "-o", q(dir.path() / "out.avi")},
         1,
         "Cannot tell the output format from \"" + (dir.path() / "out.avi").string()
             + "\": end the file name in .mp4, .mkv, .mov or .webm.\n"},
        {{"render", q(film), "--doc", q(every), "-o", "/sys/out.mp4"},
         1,
         "Cannot write to /sys: Permission denied\n"},
        {{"render", q(film), "--doc", q(every), "-o", q(dir.path() / "none" / "out.mp4")},
         1,
         "The folder " + (dir.path() / "none").string() + " does not exist.\n"},
        {{"render", q(film), "--doc", q(every), "-o", q(film)},
         1,
         "The output would replace the film itself: choose another file name.\n"},
        {{"render", q(film), "--doc", q(allSkipped), "-o", q(out)},
         1,
         "Nothing is left to render: the skips cover the whole film.\n"},
        {{"render", q(film), "--doc", q(broken), "-o", q(out)},
         1,
         broken.string() + ": Invalid .censor.json format: Missing metadata or cues array.\n"},
        {{"render", q(film), "--doc", q(every), "-o", q(out), "--crf", "60"},
         1,
         "The CRF for libx264 lies between 0 and 51, not 60.\n"},
        {{"render", q(film), "-o", q(out)},
         2,
         "Usage: veilcast-cli render MEDIA --doc DOC -o OUT [--crf N] [--preset P] [--fragmented]\n"
         "  OUT ending in .mp4, .mkv or .mov: H.264 and AAC; in .webm: VP9 and Opus\n"
         "  --fragmented: MP4 and MOV written in fragments, memory flat on long films\n"
         "Run 'veilcast-cli --help' for the commands.\n"},
    };
    const QByteArray before = digestOf(film);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessResult run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"docs", "film.mkv"}));
    }
    EXPECT_EQ(digestOf(film), before);
}

TEST(RenderFailures, AFullDiskLeavesNothing)
{
    REQUIRE_PEER("ffmpeg");
    REQUIRE_PEER("prlimit");
    TempDir dir;
    const auto film = makeClip(dir, "film", {.seconds = 4});
    const auto doc = dir.write("film.censor.json", kEveryKind);
    const auto out = dir.path() / "out.mp4";
    // The disk fills up after 100 kB: the kernel refuses every byte beyond.
    const ProcessResult run = testsupport::runProcess(
        tool("prlimit"),
        {"--fsize=100000", "--", testsupport::builtTool("tools/veilcast-cli/veilcast-cli"), "render", q(film),
         "--doc", q(doc), "-o", q(out), "--crf", "0", "--preset", "ultrafast"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Could not write " + out.string() + ": File too large\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"film.censor.json", "film.mp4"}));
}

TEST(RenderFailures, MissingStreamsAndAnEarlyEndAreNoted)
{
    REQUIRE_PEER("ffmpeg");
    REQUIRE_PEER("ffprobe");
    TempDir dir;
    const auto doc = dir.write("every.censor.json", kEveryKind);
    const auto late = dir.write("late.censor.json", R"({"metadata":{},"cues":[
      {"id":"m","type":"audio","action":"mute","startMs":20000,"endMs":21000}]})");
    const auto silent = makeClip(dir, "silent", {.seconds = 2, .sound = false});
    const auto blind = makeClip(dir, "blind", {.seconds = 2, .picture = false, .container = "m4a"});
    const auto film = makeClip(dir, "film", {.seconds = 2});
    // A film cut off at 60 % of its bytes: its header still states the whole length.
    const auto whole = makeClip(dir, "whole", {.seconds = 8, .container = "mkv"});
    const auto cutOff = dir.path() / "cutoff.mkv";
    {
        const std::string bytes = testsupport::readAll(whole);
        std::ofstream(cutOff, std::ios::binary) << bytes.substr(0, bytes.size() * 6 / 10);
    }
    struct Case
    {
        fs::path film;
        fs::path doc;
        std::string notes;
        std::string streams;
    };
    const Case cases[] = {
        {silent, doc, "Note: The film has no sound: 1 audio cue has nothing to act on.\n", "video,"},
        {blind, doc,
         "Note: The film has no picture, so the output holds its sound only; 1 video cue has nothing to act "
         "on.\n",
         "audio,"},
        {film, late, "Note: 1 cue starts after the film's end (", "video,audio,"},
        {cutOff, doc, "Note: The film ends at ", "video,audio,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.film.string());
        const QByteArray before = digestOf(c.film);
        const auto out = dir.path() / ("out-" + c.film.stem().string() + ".mp4");
        const ProcessResult run
            = cli({"render", q(c.film), "--doc", q(c.doc), "-o", q(out), "--preset", "ultrafast"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.rfind(c.notes, 0), 0u) << run.err;
        EXPECT_EQ(streamsOf(out), c.streams);
        EXPECT_EQ(digestOf(c.film), before);
    }
}

TEST(RenderFailures, CancellingLeavesNothing)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    const auto film = makeClip(dir, "film", {.seconds = 20});
    const auto out = dir.path() / "out.mp4";
    auto project = model::parseProject(kEveryKind);
    ASSERT_TRUE(project);
    const model::CensorPlan plan = model::CensorPlan::build(*project);

    // Cancelled at its first report of progress, from another thread than the render's.
    std::atomic<bool> cancel{false};
    int reports = 0;
    render::RenderHooks hooks;
    hooks.cancel = &cancel;
    hooks.progress = [&](const render::RenderProgress &) {
        if (reports++ == 0)
            std::thread([&cancel] { cancel = true; }).join();
    };
    auto result = render::renderCensored({film.string(), out.string(), std::nullopt, std::string("veryslow")},
                                         plan, hooks);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(result->cancelled);
    EXPECT_GE(reports, 1);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"film.mp4"});

    // Ctrl+C on the command line does the same once the file is being written.
    QProcess process;
    process.start(testsupport::builtTool("tools/veilcast-cli/veilcast-cli"),
                  {"render", q(film), "--doc", q(dir.write("a.censor.json", kEveryKind)), "-o", q(out),
                   "--preset", "veryslow"});
    ASSERT_TRUE(process.waitForStarted());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto writing = [&] {
        for (const std::string &name : namesIn(dir.path()))
            if (name.rfind(".out.mp4.rendering-", 0) == 0 && fs::file_size(dir.path() / name) > 0)
                return true;
        return false;
    };
    while (!writing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(writing());
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError().toStdString(), "Cancelled: nothing was written.\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.censor.json", "film.mp4"}));
}

} // namespace
