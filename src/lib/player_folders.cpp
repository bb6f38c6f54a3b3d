/*
 * Works out the per-user folders where mpv and VLC look for scripts, from a platform and an
 * environment lookup given by the caller (process_environment supplies the real one). Windows
 * takes both from APPDATA. Elsewhere an absolute XDG variable wins when set, for mpv on every
 * non-Windows platform and for VLC only on Linux, and HOME is the fallback and must be absolute.
 * Each failure names the variable and the reason.
 */
#include "src/lib/player_folders.h"

#include "ui/model/text.h"

#include <cstdlib>

namespace veilcast::host {

namespace fs = std::filesystem;

namespace {

constexpr const char *kNotPresent = "environment variable not found";
constexpr const char *kNotUnicode = "environment variable was not valid unicode";
constexpr const char *kEmpty = "environment variable is empty";
constexpr const char *kNotAbsolute = "environment variable is not an absolute path";

// Fails when the variable is unset, not UTF-8 or empty, e.g. "Failed to read APPDATA: environment
// variable is empty".
Result<std::string> requiredVariable(const EnvLookup &env, const char *name)
{
    auto value = env(name);
    if (!value)
        return fail(std::string("Failed to read ") + name + ": " + kNotPresent);
    if (!text::isValidUtf8(*value))
        return fail(std::string("Failed to read ") + name + ": " + kNotUnicode);
    // An empty or relative base would put the players' folders under whatever the working
    // directory happens to be.
    if (value->empty())
        return fail(std::string("Failed to read ") + name + ": " + kEmpty);
    return *value;
}

// HOME must name a folder from the root; APPDATA is a Windows path and is only required to be set.
Result<std::string> homeFolder(const EnvLookup &env)
{
    auto home = requiredVariable(env, "HOME");
    // The absolute check applies only after a successful read, so an unset HOME reports "not
    // found" rather than "not absolute".
    if (home && fs::path(*home).is_relative())
        return fail(std::string("Failed to read HOME: ") + kNotAbsolute);
    return home;
}

// XDG base folders count only when set to an absolute path.
std::optional<fs::path> xdgFolder(const EnvLookup &env, const char *name)
{
    // Unset, empty or relative values quietly fall back to HOME rather than failing.
    auto value = env(name);
    if (!value || value->empty() || fs::path(*value).is_relative())
        return std::nullopt;
    return fs::path(*value);
}

} // namespace

// Decided at compile time, not at run time.
Platform current_platform()
{
#if defined(_WIN32)
    return Platform::Windows;
#elif defined(__APPLE__)
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

EnvLookup process_environment()
{
    // The value is copied into a string; an unset variable gives nullopt.
    return [](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

// E.g. XDG_CONFIG_HOME=/x gives /x/mpv/scripts and /x/mpv/shaders. Without it the base is
// $HOME/.config/mpv, on macOS as well.
Result<MpvFolders> mpv_folders(Platform platform, const EnvLookup &env)
{
    fs::path base;
    if (platform == Platform::Windows) {
        auto appData = requiredVariable(env, "APPDATA");
        if (!appData)
            return fail(appData.error());
        base = fs::path(*appData) / "mpv";
    } else if (auto xdg = xdgFolder(env, "XDG_CONFIG_HOME")) {
        base = *xdg / "mpv";
    } else {
        auto home = homeFolder(env);
        if (!home)
            return fail(home.error());
        base = fs::path(*home) / ".config" / "mpv";
    }
    return MpvFolders{base / "scripts", base / "shaders"};
}

Result<fs::path> vlc_extensions_folder(Platform platform, const EnvLookup &env)
{
    if (platform == Platform::Windows) {
        auto appData = requiredVariable(env, "APPDATA");
        if (!appData)
            return fail(appData.error());
        return fs::path(*appData) / "vlc" / "lua" / "extensions";
    }
    // XDG_DATA_HOME is consulted only on Linux. macOS always uses the Library path below.
    if (platform == Platform::Linux) {
        if (auto xdg = xdgFolder(env, "XDG_DATA_HOME"))
            return *xdg / "vlc" / "lua" / "extensions";
    }
    auto home = homeFolder(env);
    if (!home)
        return fail(home.error());
    if (platform == Platform::MacOS)
        return fs::path(*home) / "Library" / "Application Support" / "org.videolan.vlc" / "lua"
               / "extensions";
    // Linux without XDG_DATA_HOME, e.g. HOME=/home/a gives
    // /home/a/.local/share/vlc/lua/extensions.
    return fs::path(*home) / ".local" / "share" / "vlc" / "lua" / "extensions";
}

} // namespace veilcast::host
