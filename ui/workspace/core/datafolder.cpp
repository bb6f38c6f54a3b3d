/*
 * Picks the studio's data folder from environment variables read through the given lookup; Windows
 * and other systems follow separate rules.
 */
#include "ui/workspace/core/datafolder.h"

namespace veilcast::workspace {

namespace {

// An empty variable counts as unset.
std::optional<std::string> nonEmpty(const EnvironmentLookup &env, const char *name)
{
    std::optional<std::string> value = env(name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::filesystem::path> studioDataFolder(const EnvironmentLookup &env, bool windows)
{
    if (windows) {
        if (auto appData = nonEmpty(env, "APPDATA"))
            return std::filesystem::path(*appData) / "Veilcast Studio";
        return std::nullopt;
    }
    // A relative XDG_DATA_HOME is skipped in favour of HOME; Windows has no fallback to HOME.
    if (auto xdg = nonEmpty(env, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "veilcast-studio";
    if (auto home = nonEmpty(env, "HOME"))
        return std::filesystem::path(*home) / ".local" / "share" / "veilcast-studio";
    return std::nullopt;
}

} // namespace veilcast::workspace
