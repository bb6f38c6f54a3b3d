// A companion save that runs out of room: the host's write fails part-way, the old companion
// document stays as it was, and the studio says why. The room is taken away with the file-size
// limit (writes past it fail as on a full disk), so the test needs no special file system.
#include "src/lib/host_commands.h"
#include "tests/support/tempdir.h"
#include "ui/bridge/launchbridge.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace veilcast;

namespace {

TEST(CompanionSave, WithoutRoomTheOldCompanionStaysAndTheErrorIsShown)
{
    testsupport::TempDir dir;
    const auto video = dir.write("Film.mkv", "a film");
    const std::string old = R"({"metadata":{"title":"Film","sourceFile":"Film.mkv"},"cues":[]})";
    const auto companion = dir.write("Film.censor.json", old);

    host::AppLaunchState launch;
    host::HostCommands commands(launch, host::current_platform(), host::process_environment());
    bridge::HostChannel channel(
        [&](std::string_view command, const model::Json &args) { return commands.invoke(command, args); });
    model::Project project;
    std::vector<std::string> toasts;
    bridge::LaunchBridge::Hooks hooks;
    hooks.currentProject = [&] {
        return project;
    };
    hooks.onMediaLoaded = [&](const bridge::MediaInfo &info) {
        project.setSourceFile(info.filename);
    };
    hooks.onSidecarLoaded = [&](model::Project loaded) {
        project = std::move(loaded);
    };
    hooks.onSubtitlesLoaded = [](auto) {
    };
    hooks.showToast = [&](const std::string &message, const std::string &type) {
        toasts.push_back(type + ": " + message);
    };
    hooks.log = [](const std::string &) {
    };
    hooks.clock = [] {
        return std::int64_t(0);
    };
    bridge::LaunchBridge bridge(&channel, hooks);
    ASSERT_EQ(bridge.openExternalVideoPath(video.string()), bridge::LaunchBridge::Outcome::Opened);

    std::vector<model::Cue> cues;
    for (int i = 0; i < 200; ++i)
        cues.push_back(model::Cue::make("cue-" + std::to_string(i), "skip", "skip", i * 1000, i * 1000 + 500,
                                        "violence", "high"));
    project.setCues(std::move(cues));
    toasts.clear();

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit tight = before;
    tight.rlim_cur = 4096; // the new document is far larger
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool saved = bridge.saveCompanionSidecarToDisk(project);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(testsupport::readAll(companion), old);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].rfind("error: Failed to save sidecar: ", 0), 0u) << toasts[0];
    EXPECT_TRUE(bridge.hasUnsavedWork()); // the baseline did not move

    EXPECT_TRUE(bridge.saveCompanionSidecarToDisk(project)); // with room again
    EXPECT_EQ(testsupport::readAll(companion), model::serializeProject(project));
}

} // namespace
