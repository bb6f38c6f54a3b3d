// Files and folders that another process, another user or a clumsy hand put in the studio's way.
#include "src/lib/file_io.h"
#include "src/lib/host_commands.h"
#include "src/lib/private_folder.h"
#include "tests/host/fakeenv.h"
#include "tests/support/peers.h"
#include "tests/support/shortfile.h"
#include "tests/support/tempdir.h"
#include "ui/export/core/vlcextension.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veilcast;
using namespace veilcast::host;
using veilcast::testsupport::fakeEnv;
using veilcast::testsupport::readAll;
using veilcast::testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Counts only the folder's direct entries; tests use it to show that no temporary file was left
// beside the target.
std::size_t entriesIn(const fs::path &folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// A serialized demo project: text that save_companion_sidecar recognises as a document.
const std::string kDocument = model::serializeProject(model::demoProject());

TEST(ReadWholeFile, RefusesFifosAndDevicesAtOnceAndReadsPipesOnlyWhenAsked)
{
    TempDir dir;
    const fs::path fifo = dir.path() / "Movie.censor.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The clock starts before all three reads, so the two-second bound checked below covers each
    // of them; an open that blocked on the FIFO would pass that bound.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(read_whole_file(fifo).error(), kNotRegularFile);
    EXPECT_EQ(read_whole_file("/dev/zero", 1024).error(), kNotRegularFile);
    // A pipe without a writer reads as empty instead of waiting.
    auto empty = read_whole_file(fifo, {}, Readable::RegularOrPipe);
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_EQ(*empty, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    // load_media_info and doc check read documents the same way: neither waits on the FIFO.
    auto info = load_media_info(fifo.string());
    ASSERT_FALSE(info.ok());
    EXPECT_EQ(info.error(), std::string("Failed to read censor json: ") + kNotRegularFile);
    dir.write("Movie.mkv", "video");
    auto beside = load_media_info((dir.path() / "Movie.mkv").string());
    ASSERT_TRUE(beside.ok()) << beside.error();
    // The video still loads when the neighbouring document is a FIFO; that document is just left
    // out as null.
    EXPECT_TRUE((*beside)["companion_sidecar_json"].is_null());
}

TEST(ReadWholeFile, AFileThatEndsBeforeItsSizeIsAnErrorNotAShortText)
{
    const auto shorter = testsupport::fileEndingBeforeItsSize();
    if (!shorter)
        VEILCAST_PEER_MISSING("no kernel attribute file (/sys) stands in for a file cut short");
    // A file that returns fewer bytes than its size must give kChangedWhileRead, not a shortened
    // text.
    EXPECT_EQ(read_whole_file(*shorter).error(), kChangedWhileRead);
}

TEST(LoadMediaInfo, SaysWhenADocumentIsUtf16)
{
    TempDir dir;
    // The length is given explicitly because the text holds NUL bytes, which would end a C string.
    const fs::path document = dir.write("Movie.censor.json", std::string("\xFF\xFE{\0}\0", 6));
    EXPECT_EQ(load_media_info(document.string()).error(),
              "Failed to read censor json: the text is UTF-16; save it as UTF-8");
}

TEST(ReadWholeFile, RefusesADocumentLargerThanTheCap)
{
    TempDir dir;
    const fs::path big = dir.path() / "Big.censor.json";
    {
        std::FILE *file = std::fopen(big.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // Sparse: no 64 MiB are written for the test.
        ASSERT_EQ(::ftruncate(fileno(file), static_cast<off_t>(kMaxDocumentBytes + 1)), 0);
        std::fclose(file);
    }
    auto info = load_media_info(big.string());
    ASSERT_FALSE(info.ok());
    EXPECT_EQ(info.error(), "Failed to read censor json: File too large");
}

TEST(WriteFileAtomically, WritesThroughLinksAndKeepsThemLinks)
{
    TempDir dir;
    const fs::path real = dir.write("store/Movie.censor.json", "old");
    // The three links point at the real file by an absolute path, by a path relative to the link's
    // own folder, and through another link.
    struct Case
    {
        const char *link;
        fs::path target;
    } cases[] = {
        {"absolute.censor.json", real},
        {"relative.censor.json", "store/Movie.censor.json"},
        {"chain.censor.json", "absolute.censor.json"},
    };
    for (const Case &c : cases) {
        const fs::path link = dir.path() / c.link;
        // A relative target is resolved from the link's folder, which is dir, so
        // "store/Movie.censor.json" reaches the real file.
        fs::create_symlink(c.target, link);
        ASSERT_TRUE(write_file_atomically(link, c.link).ok()) << c.link;
        EXPECT_TRUE(fs::is_symlink(link)) << c.link;
        // Each case writes its link's own name, so the file's content shows which write reached
        // it.
        EXPECT_EQ(readAll(real), c.link);
    }
    // Only the real file may stay in store; a temporary file made beside the target would raise
    // the count.
    EXPECT_EQ(entriesIn(dir.path() / "store"), 1u) << "a temporary file was left in the target's folder";

    // Also for the companion document and the players' installed files.
    ASSERT_TRUE(save_companion_sidecar((dir.path() / "absolute.mkv").string(), kDocument).ok());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "absolute.censor.json"));
    EXPECT_EQ(readAll(real), kDocument);
    TempDir home;
    fs::create_directories(home.path() / ".config/mpv/scripts");
    fs::create_symlink(real, home.path() / ".config/mpv/scripts/veilcast.lua");
    ASSERT_TRUE(
        install_mpv_extension(Platform::Linux, fakeEnv({{"HOME", home.path().string()}}), "lua", "glsl"));
    EXPECT_TRUE(fs::is_symlink(home.path() / ".config/mpv/scripts/veilcast.lua"));
    EXPECT_EQ(readAll(real), "lua");
}

TEST(WriteFileAtomically, AWriteBeyondTheFileSizeLimitFailsWithoutKillingOrLeavingATemporaryFile)
{
    TempDir dir;
    const fs::path target = dir.write("Movie.censor.json", "previous");
    // The child keeps the default action of the file-size signal, which ends a process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A 4096-byte limit against a write of 1 MiB makes the write fail part-way through.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto written = write_file_atomically(target, std::string(1 << 20, 'n'));
        // _exit skips atexit handlers and stdio flushing, so the child does not run the test
        // framework's exit code; the exit status carries the result instead.
        _exit(!written.ok() && written.error() == "File too large" ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // If the child did not exit normally, the signal's number is printed, for example when the
    // file-size signal ended it.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(target), "previous");
    // The folder must hold only the original file, holding "previous".
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "a temporary file was left behind";
}

TEST(SaveCompanionSidecar, NeverReplacesADocumentWithTextThatIsNotOne)
{
    TempDir dir;
    const fs::path document = dir.write("Movie.censor.json", kDocument);
    // Empty text, text that is not JSON, an object that is not a valid document, and a JSON array:
    // each is refused while a real document sits in the way.
    for (const char *content : {"", "not json", "{\"metadata\":{}}", "[]"}) {
        auto saved = save_companion_sidecar((dir.path() / "Movie.mkv").string(), content);
        ASSERT_FALSE(saved.ok()) << content;
        // rfind(prefix, 0) == 0 checks that the error starts with the prefix; the reason in
        // parentheses after it may vary.
        EXPECT_EQ(saved.error().rfind("Failed to write companion sidecar " + document.string()
                                          + ": the new content is not a censor document (",
                                      0),
                  0u)
            << saved.error();
        EXPECT_EQ(readAll(document), kDocument);
    }
    // Over anything that is not a document (or nothing), the text is written as given.
    dir.write("Other.censor.json", "scratch");
    // "scratch" is not a document, so even empty text may replace it.
    EXPECT_TRUE(save_companion_sidecar((dir.path() / "Other.mkv").string(), "").ok());
}

TEST(PlayerFolders, HomeMustBeAnAbsolutePath)
{
    struct Case
    {
        std::map<std::string, std::string> env;
        const char *error;
    } cases[] = {
        {{{"HOME", ""}}, "Failed to read HOME: environment variable is empty"},
        {{{"HOME", "relative/home"}}, "Failed to read HOME: environment variable is not an absolute path"},
        {{{"HOME", "."}, {"XDG_CONFIG_HOME", "also-relative"}},
         "Failed to read HOME: environment variable is not an absolute path"},
        {{{"APPDATA", ""}}, "Failed to read APPDATA: environment variable is empty"},
    };
    for (const Case &c : cases) {
        // The case's variable decides the platform: APPDATA means Windows, anything else Linux.
        const Platform platform = c.env.count("APPDATA") ? Platform::Windows : Platform::Linux;
        EXPECT_EQ(install_mpv_extension(platform, fakeEnv(c.env), "a", "b").error(), c.error);
        EXPECT_EQ(install_vlc_lua_extension(platform, fakeEnv(c.env), "a", "b").error(), c.error);
    }
}

TEST(InstallVlcExtension, WithoutAnInterfaceScriptInstallsTheStudiosOwn)
{
    TempDir dir;
    AppLaunchState state;
    HostCommands commands(state, Platform::Windows, fakeEnv({{"APPDATA", dir.path().string()}}));
    const model::Project demo = model::demoProject();
    const std::string extension = exporters::generateVlcExtension(demo);
    // No interfaceContent is given, so the command makes the interface from the extension text
    // itself.
    auto installed = commands.invoke("install_vlc_lua_extension", Json{{"content", extension}});
    ASSERT_TRUE(installed.ok()) << installed.error();
    EXPECT_EQ(readAll(installed->get<std::string>()), extension);
    // The interface carries the extension's own rules, as if generated from the same document.
    EXPECT_EQ(readAll(dir.path() / "vlc/lua/intf/veilcast_intf.lua"), exporters::generateVlcInterface(demo));

    // Content the studio did not write gets the interface without rules.
    ASSERT_TRUE(commands.invoke("install_vlc_lua_extension", Json{{"content", "-- mine"}}).ok());
    // For text it cannot match to a generated extension, the interface is the one for an empty
    // project with an empty title.
    EXPECT_EQ(readAll(dir.path() / "vlc/lua/intf/veilcast_intf.lua"),
              exporters::generateVlcInterface(model::Project().setTitle("")));
}

// ---- the single instance's private folder ----

TEST(PrivateFolder, TakesAPrivateRuntimeFolderElseMakesOneOfItsOwn)
{
    TempDir runtime; // 0700, owned by this user
    TempDir shared;
    ::chmod(shared.path().c_str(), 01777);
    // A runtime folder that is private to this user is used as it is.
    EXPECT_EQ(*private_runtime_folder(runtime.path().string(), shared.path()), runtime.path());

    // A runtime folder others can reach, or none, sends the lock to a private folder of its own.
    ::chmod(runtime.path().c_str(), 0755);
    // The fallback is a folder named veilcast-<uid> inside the shared folder.
    const fs::path own = shared.path() / ("veilcast-" + std::to_string(::getuid()));
    // Three inputs must each lead to the fallback: a runtime folder others can reach, no value,
    // and an empty string.
    for (const std::optional<std::string> &given :
         {std::optional<std::string>(runtime.path().string()), std::optional<std::string>(),
          std::optional<std::string>("")}) {
        auto folder = private_runtime_folder(given, shared.path());
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_EQ(*folder, own);
        EXPECT_TRUE(is_private_folder(own));
    }
    // Left open by someone: narrowed again.
    ::chmod(own.c_str(), 0777);
    EXPECT_TRUE(private_runtime_folder(std::nullopt, shared.path()).ok());
    EXPECT_TRUE(is_private_folder(own));
}

TEST(PrivateFolder, ANameTakenFirstByAnotherUserOrALinkIsRefused)
{
    TempDir shared;
    const fs::path own = shared.path() / ("veilcast-" + std::to_string(::getuid()));
    // A link placed at the fallback name must be refused, not followed.
    fs::create_directory_symlink(shared.path(), own);
    EXPECT_FALSE(private_runtime_folder(std::nullopt, shared.path()).ok());
    fs::remove(own);
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    fs::create_directory(own);
    // Hands the fallback folder to another uid before the call, so the name is already taken by
    // someone else.
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    auto taken = private_runtime_folder(std::nullopt, shared.path());
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error(), own.string() + " is not a folder of this user");
}

TEST(PrivateFolder, NamesThePeerOfAConnection)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socketpair belong to this process, so the peer is this user; an invalid
    // descriptor gives nullopt.
    EXPECT_EQ(peer_user_id(pair[0]), ::getuid());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(peer_user_id(-1), std::nullopt);
    if (::getuid() != 0)
        return;
    // Root can play another user: the peer's own id is what is reported.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = (dir.path() / "s").string();
    int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::chmod(path.c_str(), 0777);
    ASSERT_EQ(::listen(server, 1), 0);
    pid_t child = fork();
    if (child == 0) {
        if (::setuid(65534) != 0)
            _exit(2);
        int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        _exit(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 1);
    }
    // accept waits until the child, now running as another uid, connects.
    int accepted = ::accept(server, nullptr, nullptr);
    EXPECT_EQ(peer_user_id(accepted), 65534u);
    int status = 0;
    waitpid(child, &status, 0);
    ::close(accepted);
    ::close(server);
}

} // namespace
