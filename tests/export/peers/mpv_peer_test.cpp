/*
 * Plays a generated mpv script in real headless mpv and checks, from a probe script's log lines,
 * that it skips and mutes at the cue times. Each case gets its own folder holding a copy of a
 * six-second clip and the script generated from one document. Some cases also get a sidecar
 * clip.censor.json written from another document. All players are started before any is waited on.
 * parse turns "probe" lines into samples, and expectCensored checks them against the fixed times
 * that rules sets.
 */
#include "tests/export/peers/media.h"
#include "ui/export/core/mpvscript.h"
#include "ui/model/document.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

struct Sample
{
    double position;
    bool muted;
};

struct PlayerRun
{
    std::string log;
    std::vector<Sample> samples;
};

// Skip 1.0-2.5 s and mute 3.5-4.5 s of a six-second clip; labels as given.
Project rules(const std::string &text)
{
    // The text goes into each text argument as well as the labels, so a hostile text reaches every
    // place it can appear while the times stay fixed.
    return project({cue("skip", "skip", 1000, 2500, text).setLabel(text),
                    cue("audio", "mute", 3500, 4500, text).setLabel(text),
                    cue("video", "blackout", 0, 6000, text).setBox({0.1, 0.1, 0.2, 0.2}).setLabel(text)},
                   text, "clip.mkv", 6000);
}

PlayerRun parse(const std::string &output)
{
    PlayerRun run{output, {}};
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("probe ");
        if (at == std::string::npos)
            continue;
        // Fields are read after "probe " wherever it sits, so any prefix on the line is ignored. A
        // field that fails to parse leaves the zero-initialised values: position 0 and not muted.
        std::istringstream fields(line.substr(at + 6));
        Sample sample{};
        std::string muted;
        fields >> sample.position >> muted;
        sample.muted = muted == "true";
        run.samples.push_back(sample);
    }
    return run;
}

// What every run must show: the skip jumped over, the mute on during its cue and off after it.
void expectCensored(const PlayerRun &run, const std::string &what)
{
    SCOPED_TRACE(what + "\n" + run.log);
    ASSERT_FALSE(run.samples.empty());
    bool pastSkip = false;
    for (const Sample &s : run.samples) {
        // Margins leave each cue edge unchecked. The skip is enforced only from 1.2 s, the mute
        // must hold within 3.7-4.3 s, and sound must be on before 0.9 s, in 2.6-3.4 s and after
        // 4.7 s.
        EXPECT_FALSE(s.position >= 1.2 && s.position < 2.5) << "played inside the skip at " << s.position;
        pastSkip = pastSkip || s.position >= 2.5;
        if (s.position < 0.9 || (s.position > 2.6 && s.position < 3.4) || s.position > 4.7) {
            EXPECT_FALSE(s.muted) << "muted at " << s.position;
        }
        if (s.position > 3.7 && s.position < 4.3) {
            EXPECT_TRUE(s.muted) << "not muted at " << s.position;
        }
    }
    EXPECT_TRUE(pastSkip);
    EXPECT_GT(run.samples.back().position, 5.0);
    EXPECT_EQ(run.log.find("rror"), std::string::npos);
    EXPECT_EQ(run.log.find("traceback"), std::string::npos);
}

// The generated script in real mpv, headless, with and without a companion document.
TEST(MpvPeer, ScriptSkipsAndMutesFromTheSidecarOrItsEmbeddedCues)
{
    REQUIRE_TOOL("ffmpeg");
    REQUIRE_TOOL("mpv");
    testsupport::TempDir dir;
    auto made = ffmpeg(dir, {"-f", "lavfi", "-i", "color=gray:s=64x48:r=25:d=6", "-f", "lavfi", "-i",
                             "sine=f=440:r=48000:d=6", "-c:v", "mpeg4", "-c:a", "pcm_s16le", "clip.mkv"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    struct Case
    {
        const char *folder;
        Project embedded;
        std::optional<Project> sidecar;
        std::string expectedLine;
    } cases[] = {
        {"sidecar", project({}, "Empty"), rules("Fight"), "[Veilcast] Loaded sidecar: "},
        {"embedded", rules("Fight"), std::nullopt, "[Veilcast] Using embedded cues (3 cues)"},
        {"hostile", rules(kHostileText), rules(kHostileText), "(3 cues)"},
        {"hostile-embedded", rules(kHostileText), std::nullopt, "[Veilcast] Using embedded cues (3 cues)"},
    };

    // The runs play in real time, so they run side by side.
    std::vector<std::unique_ptr<QProcess>> players;
    for (const auto &c : cases) {
        const auto folder = dir.path() / c.folder;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(dir.path() / "clip.mkv", folder / "clip.mkv");
        // The sidecar case embeds an empty document and writes the cues only to the sidecar, so
        // its expected log line shows which source was read.
        dir.write(std::string(c.folder) + "/veilcast.lua", generateMpvScript(c.embedded));
        if (c.sidecar)
            dir.write(std::string(c.folder) + "/clip.censor.json", model::serializeProject(*c.sidecar));
        auto player = std::make_unique<QProcess>();
        player->setWorkingDirectory(QString::fromStdString(folder.string()));
        player->setProcessChannelMode(QProcess::MergedChannels);
        // --msg-level keeps all output at warn except the veilcast and probe scripts, whose info
        // lines are the ones parsed; null outputs need no display or sound device.
        player->start(tool("mpv"), {"--no-config", "--vo=null", "--ao=null", "--no-input-terminal",
                                    "--script=veilcast.lua",
                                    QString::fromStdString("--script=" + std::string(VEILCAST_SOURCE_DIR)
                                                           + "/tests/export/peers/probe.lua"),
                                    "--msg-level=all=warn,veilcast=info,probe=info", "clip.mkv"});
        players.push_back(std::move(player));
    }
    // Players are waited on in start order, so index i still matches cases[i].
    for (size_t i = 0; i < players.size(); ++i) {
        QProcess &player = *players[i];
        ASSERT_TRUE(player.waitForFinished(60000)) << cases[i].folder;
        const PlayerRun run = parse(player.readAll().toStdString());
        expectCensored(run, cases[i].folder);
        EXPECT_NE(run.log.find(cases[i].expectedLine), std::string::npos) << cases[i].folder << "\n"
                                                                          << run.log;
        if (cases[i].sidecar) {
            EXPECT_NE(run.log.find("clip.censor.json (3 cues)"), std::string::npos) << run.log;
        }
    }
}

} // namespace
