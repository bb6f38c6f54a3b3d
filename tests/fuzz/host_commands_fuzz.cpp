#include "src/lib/host_commands.h"
#include "ui/model/document.h"
#include "ui/model/jsonreader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace veilcast;

// The commands touch files, so they run in a folder of their own: made once, entered, and holding a
// video, its companion document and a subtitle file.
const fs::path &sandbox()
{
    static const fs::path folder = [] {
        char pattern[] = "/tmp/veilcast-fuzz-host-XXXXXX";
        const fs::path made = ::mkdtemp(pattern);
        fs::current_path(made);
        std::ofstream("Movie.mkv") << "not really a video";
        std::ofstream("Movie.censor.json") << model::serializeProject(model::demoProject());
        std::ofstream("Movie.en.srt") << "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
        fs::create_directories("home");
        return made;
    }();
    return folder;
}

// Paths stay inside the sandbox: relative, without "..", as the studio would never be handed
// anything else by this harness.
void confine(host::Json &args)
{
    if (!args.is_object())
        return;
    auto path = args.find("videoPath");
    if (path == args.end() || !path->is_string())
        return;
    const std::string text = path->get<std::string>();
    if (text.empty() || text.front() == '/' || text.find("..") != std::string::npos
        || text.find('\0') != std::string::npos)
        *path = "./Movie.mkv";
}

} // namespace

// Any command name and any JSON arguments: each command answers with a value or an error text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char *const kCommands[]
        = {"get_launch_media_path", "load_media_info",           "save_companion_sidecar",
           "install_mpv_extension", "install_vlc_lua_extension", "unknown"};
    const fs::path &home = sandbox();
    FuzzedDataProvider input(data, size);
    const char *command = kCommands[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kCommands) - 1)];
    const bool windows = input.ConsumeBool();
    auto args = model::readJsonText(input.ConsumeRemainingBytesAsString());
    host::Json json = args ? std::move(args).value() : host::Json::object();
    confine(json);

    host::AppLaunchState launch(std::string("./Movie.mkv"));
    const std::string root = home.string();
    host::HostCommands commands(launch, windows ? host::Platform::Windows : host::Platform::Linux,
                                [root](const char *name) -> std::optional<std::string> {
                                    if (std::string(name) == "HOME")
                                        return root + "/home";
                                    if (std::string(name) == "APPDATA")
                                        return root + "/appdata";
                                    return std::nullopt;
                                });
    auto result = commands.invoke(command, json);
    if (!result && result.error().empty())
        __builtin_trap(); // a failure always says why
    // A saved document other than the sandbox's own is removed again, so the folder stays small.
    if (result && std::string(command) == "save_companion_sidecar" && result->is_string()) {
        std::error_code ec;
        if (fs::path(result->get<std::string>()).filename() != "Movie.censor.json")
            fs::remove(result->get<std::string>(), ec);
    }
    return 0;
}
