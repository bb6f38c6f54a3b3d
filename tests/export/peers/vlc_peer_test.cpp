#include "src/lib/host_commands.h"
#include "tests/export/peers/media.h"
#include "ui/export/core/vlcextension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

constexpr int kRate = 48000;
// Second k of the clip sounds at 400 + 200 k Hz, so each 100 ms of the recording tells which
// second of the clip it came from.
constexpr int kSeconds = 8;
double toneOf(int second)
{
    return 400.0 + 200.0 * second;
}

// How long each second's tone was heard, in seconds, by 100 ms windows (silence counts nowhere).
std::map<int, double> heard(const std::string &recording)
{
    std::map<int, double> seconds;
    const auto *samples = reinterpret_cast<const int16_t *>(recording.data());
    const size_t count = recording.size() / sizeof(int16_t);
    const size_t window = kRate / 10;
    for (size_t start = 0; start + window <= count; start += window) {
        int best = -1;
        double bestPower = 0, total = 0;
        for (int s = 0; s < kSeconds; ++s) {
            // VLC resamples by up to a few percent to follow the sound card's clock, which moves a
            // 1.6 kHz tone by tens of hertz: each tone is looked for within a fifth of their spacing.
            double power = 0;
            for (double shift = -40; shift <= 40; shift += 10)
                power = std::max(power, goertzel(samples + start, window, toneOf(s) + shift, kRate));
            total += power;
            if (power > bestPower) {
                bestPower = power;
                best = s;
            }
        }
        // A tone at a quarter of full scale gives about 0.016 here; silence gives nothing.
        if (best >= 0 && bestPower > 1e-4 && bestPower > 0.6 * total)
            seconds[best] += 0.1;
    }
    return seconds;
}

// What one playback in VLC sounded like: the failed expectations (empty when all held) and what
// was heard, for the report.
struct Hearing
{
    std::string failures;
    std::string summary;
};

Hearing playOnce(const testsupport::TempDir &dir)
{
    auto run = testsupport::runProcess(
        tool("bash"),
        {QString::fromStdString(std::string(VEILCAST_SOURCE_DIR) + "/tests/export/peers/vlc_play.sh"),
         QString::fromStdString(dir.path().string()),
         QString::fromStdString((dir.path() / "clip.mkv").string())},
        {}, 120000);
    const std::string vlcLog = testsupport::readAll(dir.path() / "vlc.log");
    if (run.exitCode != 0)
        return {"VLC did not run: " + run.err + "\n" + testsupport::readAll(dir.path() / "pulse.log"),
                vlcLog};
    if (vlcLog.find("[Veilcast] Playback interface started (2 rules)") == std::string::npos)
        return {"the interface did not start", vlcLog};

    const auto seconds = heard(testsupport::readAll(dir.path() / "recording.raw"));
    auto at = [&](int s) {
        return seconds.count(s) ? seconds.at(s) : 0.0;
    };
    Hearing hearing;
    hearing.summary = "heard (second: seconds):";
    for (const auto &[second, duration] : seconds)
        hearing.summary += " " + std::to_string(second) + ": " + std::to_string(duration);
    hearing.summary += "\n" + vlcLog;
    auto expect = [&](bool held, const char *what) {
        if (!held)
            hearing.failures += std::string(what) + "; ";
    };
    expect(at(0) >= 0.7, "the start did not play");
    expect(at(1) <= 0.3, "the skipped second played");
    expect(at(2) >= 0.6 && at(3) >= 0.6, "playback did not resume after the skip");
    expect(at(4) <= 0.3, "the muted second was heard");
    expect(at(5) >= 0.6, "the sound did not come back after the mute");
    expect(at(6) >= 0.6, "the end did not play"); // VLC may end before the last second has sounded
    expect(vlcLog.find("[Veilcast] attempt") == std::string::npos, "the interface reported a failed attempt");
    expect(vlcLog.find("lua interface error") == std::string::npos, "the interface script failed");
    return hearing;
}

// The interface script, installed by the host command, in real VLC 3 with PulseAudio.
TEST(VlcPeer, InterfaceSkipsAndSilencesTheRanges)
{
    for (const char *name : {"ffmpeg", "cvlc", "pulseaudio", "parec", "pactl"})
        REQUIRE_TOOL(name);
    testsupport::TempDir dir;
    auto made
        = ffmpeg(dir, {"-f", "lavfi", "-i", "aevalsrc='0.25*sin(2*PI*t*(400+200*floor(t)))':s=48000:d=8",
                       "-c:a", "pcm_s16le", "clip.mkv"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // Two seconds of plain playback separate the skip's landing from the mute: after a seek VLC
    // rebuilds its sound buffers, and on a busy machine the interface's reading of the time runs
    // ahead of what is heard until it has.
    auto doc = project({cue("skip", "skip", 1000, 2000, kHostileText).setLabel(kHostileText),
                        cue("audio", "mute", 4000, 5000, kHostileText).setLabel(kHostileText)},
                       kHostileText, "clip.mkv", 8000);
    const std::string data = (dir.path() / "data").string();
    auto installed = host::install_vlc_lua_extension(
        host::Platform::Linux,
        [&](const char *name) -> std::optional<std::string> {
            return std::string(name) == "XDG_DATA_HOME" ? std::optional<std::string>(data) : std::nullopt;
        },
        generateVlcExtension(doc), generateVlcInterface(doc));
    ASSERT_TRUE(installed.ok()) << installed.error();

    // VLC plays in real time beside whatever else the machine runs; one disturbed playback is
    // played again, and the test fails when both miss. A wrong script misses every time.
    Hearing first = playOnce(dir);
    if (first.failures.empty())
        return;
    std::cout << "The first playback missed (" << first.failures << "), played again.\n"
              << first.summary.substr(0, first.summary.find('\n')) << "\n";
    Hearing second = playOnce(dir);
    EXPECT_EQ(second.failures, "") << second.summary << "\nthe first playback also missed: " << first.failures
                                   << "\n"
                                   << first.summary;
}

} // namespace
