/*
 * Tests HostCommands dispatch and the functions behind it: load_media_info, save_companion_sidecar
 * and the mpv and VLC installers. Each test builds its files in a TempDir and its environment with
 * fakeEnv, so no real home folder or environment variable is touched. Results are ok()/error()
 * values; errors are checked either by exact text or by prefix, with rfind(prefix, 0) == 0.
 */
#include "src/lib/host_commands.h"
#include "tests/host/fakeenv.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veilcast::host;
using veilcast::testsupport::fakeEnv;
using veilcast::testsupport::readAll;
using veilcast::testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(LaunchPath, IsHandedOutOnce)
{
    AppLaunchState state(std::string("/v/a.mp4"));
    HostCommands commands(state, Platform::Linux, fakeEnv({}));
    EXPECT_EQ(*commands.invoke("get_launch_media_path", Json::object()), Json("/v/a.mp4"));
    // The launch path is handed out once; each later call gives JSON null.
    EXPECT_EQ(*commands.invoke("get_launch_media_path", Json::object()), Json(nullptr));
}

TEST(Dispatcher, NamesMissingOrMistypedArguments)
{
    AppLaunchState state;
    HostCommands commands(state, Platform::Linux, fakeEnv({}));
    auto missing = commands.invoke("load_media_info", Json::object());
    ASSERT_FALSE(missing.ok());
    // A missing argument and a mistyped one are each reported by key name, and an unknown command
    // fails.
    EXPECT_NE(missing.error().find("videoPath"), std::string::npos) << missing.error();
    auto mistyped = commands.invoke("save_companion_sidecar", Json{{"videoPath", "/a.mp4"}, {"content", 3}});
    ASSERT_FALSE(mistyped.ok());
    EXPECT_NE(mistyped.error().find("content"), std::string::npos) << mistyped.error();
    EXPECT_FALSE(commands.invoke("format_disk", Json::object()).ok());
}

TEST(LoadMediaInfo, DescribesAVideoWithItsCompanionAndSubtitles)
{
    TempDir dir;
    dir.write("Movie.mkv", "12345");
    dir.write("Movie.censor.json", "{\"doc\":1}");
    dir.write("Movie.en.srt", "1\n00:00:01,000 --> 00:00:02,000\nHi\n");
    dir.write("Other.VTT", "WEBVTT\n");
    dir.write("notes.txt", "x");
    dir.write("legacy.srt", "caf\xe9\n");                          // Latin-1: skipped
    dir.write("big.srt", std::string(kMaxSubtitleBytes + 1, 'a')); // exactly 5 MiB: skipped
    dir.write("almost.srt", std::string(kMaxSubtitleBytes, 'a'));  // one byte less: attached

    auto info = load_media_info((dir.path() / "Movie.mkv").string());
    ASSERT_TRUE(info.ok()) << info.error();
    std::vector<std::string> keys;
    for (auto it = info->begin(); it != info->end(); ++it)
        keys.push_back(it.key());
    // The test fixes this exact key order as the info object's iteration order.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"video_path", "filename", "title", "file_size", "is_censor_json",
                                        "companion_sidecar_json", "companion_subtitles"}));
    EXPECT_EQ((*info)["filename"], "Movie.mkv");
    EXPECT_EQ((*info)["title"], "Movie");
    // The size comes from the five bytes "12345" written above.
    EXPECT_EQ((*info)["file_size"], 5);
    EXPECT_EQ((*info)["is_censor_json"], false);
    EXPECT_EQ((*info)["companion_sidecar_json"], "{\"doc\":1}");
    std::set<std::string> names;
    for (const auto &subtitle : (*info)["companion_subtitles"])
        names.insert(subtitle["filename"].get<std::string>());
    // Other.VTT is kept despite its upper-case extension and different stem. notes.txt and
    // legacy.srt (not valid UTF-8) are left out. The limit includes its edge: exactly
    // kMaxSubtitleBytes is attached, and one byte more is refused.
    EXPECT_EQ(names, (std::set<std::string>{"Movie.en.srt", "Other.VTT", "almost.srt"}));
}

TEST(LoadMediaInfo, FindsTheVideoBesideADocument)
{
    TempDir dir;
    const std::string document = dir.write("Movie.censor.json", "{}").string();
    dir.write("Movie.mkv", "k");
    dir.write("Movie.mp4", "pp");
    auto info = load_media_info(document);
    ASSERT_TRUE(info.ok());
    // Both Movie.mkv and Movie.mp4 exist, and the .mp4 one is chosen.
    EXPECT_EQ((*info)["video_path"], (dir.path() / "Movie.mp4").string()); // .mp4 is tried first
    EXPECT_EQ((*info)["is_censor_json"], true);
    EXPECT_EQ((*info)["title"], "Movie");
    EXPECT_EQ((*info)["companion_sidecar_json"], "{}");

    TempDir alone;
    const std::string lonely = alone.write("Movie.censor.json", "{}").string();
    auto own = load_media_info(lonely);
    ASSERT_TRUE(own.ok());
    // With no video beside it, the document stands as its own video, and only its last extension
    // is cut from the title.
    EXPECT_EQ((*own)["video_path"], lonely);
    EXPECT_EQ((*own)["title"], "Movie.censor");
}

TEST(LoadMediaInfo, FailsForAMissingPath)
{
    auto info = load_media_info("/no/such/Movie.mkv");
    ASSERT_FALSE(info.ok());
    EXPECT_EQ(info.error(), "File does not exist: /no/such/Movie.mkv");
}

TEST(SaveCompanionSidecar, WritesBesideTheVideoOrOverTheDocument)
{
    TempDir dir;
    auto written = save_companion_sidecar((dir.path() / "Movie.mkv").string(), "A");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, (dir.path() / "Movie.censor.json").string());
    EXPECT_EQ(readAll(*written), "A");

    // Saving with the document's own path writes over that same file instead of making another one
    // beside it.
    auto again = save_companion_sidecar(*written, "B");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *written);
    EXPECT_EQ(readAll(*written), "B");

    // A bare name with no folder part is refused before any write.
    EXPECT_EQ(save_companion_sidecar("Movie.mkv", "x").error(), "Invalid video directory");
    auto failed = save_companion_sidecar("/no/such/folder/Movie.mkv", "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(
        failed.error().rfind("Failed to write companion sidecar /no/such/folder/Movie.censor.json: ", 0), 0u)
        << failed.error();
}

TEST(SaveCompanionSidecar, AnInterruptedWriteLeavesThePreviousDocumentIntact)
{
    TempDir dir;
    const fs::path document = dir.write("Movie.censor.json", "previous document");
    const std::string video = (dir.path() / "Movie.mkv").string();

    // The child may write at most 4 KiB per file, so the write fails part-way through.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Unlike the atomic-write test, this child ignores SIGXFSZ, so the oversized write fails
        // with an error instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto result = save_companion_sidecar(video, std::string(1 << 20, 'n'));
        bool reported = !result.ok() && result.error().rfind("Failed to write companion sidecar ", 0) == 0;
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
    EXPECT_EQ(readAll(document), "previous document");
    size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir.path()))
        ++entries;
    // Only the previous document may remain in the folder.
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

TEST(InstallExtensions, WriteIntoThePlayersUserFolders)
{
    TempDir dir;
    const std::string root = dir.path().string();
    struct Case
    {
        Platform platform;
        std::map<std::string, std::string> env;
        std::string mpvScript;
        std::string vlcExtension;
    } cases[] = {
        {Platform::Linux,
         {{"HOME", root + "/home"}},
         root + "/home/.config/mpv/scripts/veilcast.lua",
         root + "/home/.local/share/vlc/lua/extensions/veilcast.lua"},
        {Platform::Linux,
         {{"XDG_CONFIG_HOME", root + "/cfg"}, {"XDG_DATA_HOME", root + "/data"}},
         root + "/cfg/mpv/scripts/veilcast.lua",
         root + "/data/vlc/lua/extensions/veilcast.lua"},
        {Platform::MacOS,
         {{"HOME", root + "/mac"}},
         root + "/mac/.config/mpv/scripts/veilcast.lua",
         root + "/mac/Library/Application Support/org.videolan.vlc/lua/extensions/veilcast.lua"},
        {Platform::Windows,
         {{"APPDATA", root + "/roaming"}},
         root + "/roaming/mpv/scripts/veilcast.lua",
         root + "/roaming/vlc/lua/extensions/veilcast.lua"},
    };
    for (const auto &c : cases) {
        auto env = fakeEnv(c.env);
        auto script = install_mpv_extension(c.platform, env, "lua", "glsl");
        ASSERT_TRUE(script.ok()) << script.error();
        EXPECT_EQ(*script, c.mpvScript);
        EXPECT_EQ(readAll(*script), "lua");
        // Two parent_path steps climb from scripts/veilcast.lua to the mpv folder, where shaders
        // sits beside scripts.
        EXPECT_EQ(readAll(fs::path(*script).parent_path().parent_path() / "shaders" / "veilcast.glsl"),
                  "glsl");
        auto extension = install_vlc_lua_extension(c.platform, env, "vlc", "intf");
        ASSERT_TRUE(extension.ok()) << extension.error();
        EXPECT_EQ(*extension, c.vlcExtension);
        EXPECT_EQ(readAll(*extension), "vlc");
        // The interface script goes beside the extensions folder, under lua/intf.
        EXPECT_EQ(readAll(fs::path(*extension).parent_path().parent_path() / "intf" / "veilcast_intf.lua"),
                  "intf");
    }
}

TEST(InstallExtensions, ReportEachFailureWithItsText)
{
    EXPECT_EQ(install_mpv_extension(Platform::Windows, fakeEnv({}), "", "").error(),
              "Failed to read APPDATA: environment variable not found");
    EXPECT_EQ(install_vlc_lua_extension(Platform::Linux, fakeEnv({}), "", "").error(),
              "Failed to read HOME: environment variable not found");

    TempDir dir;
    auto env = fakeEnv({{"APPDATA", dir.path().string()}});
    // A folder where the shader should go: the shader write fails, the script stays.
    fs::create_directories(dir.path() / "mpv" / "shaders" / "veilcast.glsl");
    auto result = install_mpv_extension(Platform::Windows, env, "lua", "glsl");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().rfind("Failed to write veilcast.glsl: ", 0), 0u) << result.error();
    // The script is written before the shader, so it is still in place after the shader write
    // fails.
    EXPECT_EQ(readAll(dir.path() / "mpv" / "scripts" / "veilcast.lua"), "lua");

    // Each folder or file that cannot be made stops the install with its own text; the
    // interface script comes first.
    struct Blocked
    {
        const char *blocker;
        bool blockerIsFolder;
        const char *message;
    } blocked[] = {
        {"vlc", false, "Failed to create VLC interface folder: "},
        {"vlc/lua/intf/veilcast_intf.lua", true, "Failed to write veilcast_intf.lua: "},
        {"vlc/lua/extensions", false, "Failed to create VLC extensions folder: "},
        {"vlc/lua/extensions/veilcast.lua", true, "Failed to write veilcast.lua: "},
    };
    for (const auto &b : blocked) {
        TempDir vlcDir;
        auto vlcEnv = fakeEnv({{"APPDATA", vlcDir.path().string()}});
        if (b.blockerIsFolder)
            fs::create_directories(vlcDir.path() / b.blocker);
        else
            vlcDir.write(b.blocker, "a file where a folder should be");
        auto vlc = install_vlc_lua_extension(Platform::Windows, vlcEnv, "x", "y");
        ASSERT_FALSE(vlc.ok()) << b.blocker;
        EXPECT_EQ(vlc.error().rfind(b.message, 0), 0u) << vlc.error();
    }
    TempDir order;
    // Blocking only the extensions folder still leaves the interface script written, since it is
    // installed first.
    order.write("vlc/lua/extensions", "blocks the extension only");
    EXPECT_FALSE(install_vlc_lua_extension(Platform::Windows, fakeEnv({{"APPDATA", order.path().string()}}),
                                           "x", "y"));
    EXPECT_EQ(readAll(order.path() / "vlc" / "lua" / "intf" / "veilcast_intf.lua"), "y");
}

TEST(Dispatcher, InstallsTheVlcInterfaceWithTheExtension)
{
    TempDir dir;
    AppLaunchState state;
    HostCommands commands(state, Platform::Windows, fakeEnv({{"APPDATA", dir.path().string()}}));
    auto mistyped
        = commands.invoke("install_vlc_lua_extension", Json{{"content", "x"}, {"interfaceContent", 1}});
    ASSERT_FALSE(mistyped.ok());
    // A non-string interfaceContent is refused by name, like the other arguments.
    EXPECT_NE(mistyped.error().find("interfaceContent"), std::string::npos) << mistyped.error();
    auto installed
        = commands.invoke("install_vlc_lua_extension", Json{{"content", "x"}, {"interfaceContent", "y"}});
    ASSERT_TRUE(installed.ok()) << installed.error();
    EXPECT_EQ(readAll(installed->get<std::string>()), "x");
    // A given interfaceContent is written as it is, instead of one made from the extension text.
    EXPECT_EQ(readAll(dir.path() / "vlc" / "lua" / "intf" / "veilcast_intf.lua"), "y");
}

} // namespace
