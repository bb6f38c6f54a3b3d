// Where the local store lives on each system.
#include "ui/workspace/core/datafolder.h"

#include <gtest/gtest.h>

#include <map>

using namespace veilcast::workspace;

namespace {

// Each row gives an environment, a system flag and the folder expected, or none when no rule
// applies.
TEST(DataFolder, FollowsEachSystemsRule)
{
    struct Case
    {
        const char *name;
        std::map<std::string, std::string> env;
        bool windows;
        std::optional<std::string> expected;
    };
    // On non-Windows systems, XDG_DATA_HOME is used only when it is set, non-empty and absolute;
    // otherwise the folder falls back to HOME/.local/share. On Windows only APPDATA counts, and
    // HOME is never used.
    const std::vector<Case> cases{
        {"xdg", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}, false, "/data/veilcast-studio"},
        {"home", {{"HOME", "/home/u"}}, false, "/home/u/.local/share/veilcast-studio"},
        {"empty xdg",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
         false,
         "/home/u/.local/share/veilcast-studio"},
        {"relative xdg ignored",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}},
         false,
         "/h/.local/share/veilcast-studio"},
        {"nothing", {}, false, std::nullopt},
        {"windows",
         {{"APPDATA", "C:/Users/u/AppData/Roaming"}, {"HOME", "/h"}},
         true,
         "C:/Users/u/AppData/Roaming/Veilcast Studio"},
        {"windows without appdata", {{"HOME", "/h"}}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        // The environment is passed in as a lookup function, so the test never reads or changes
        // the real process environment.
        auto env = [&](const char *name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        auto folder = studioDataFolder(env, c.windows);
        // generic_string gives forward slashes, so the expected paths are the same on every
        // system.
        EXPECT_EQ(folder ? std::optional<std::string>(folder->generic_string()) : std::nullopt, c.expected)
            << c.name;
    }
}

} // namespace
