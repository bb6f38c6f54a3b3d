/*
 * Checks the embedded Lua templates and the placeholder filler. The first test needs each listed
 * template file to parse as Lua and to equal its embedded text, and it allows no .lua file in the
 * folder outside that list. The second test runs fillLuaTemplate over pairs of template and
 * expected output.
 */
#include "tests/export/lua_support.h"
#include "ui/export/core/luatemplate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

const std::filesystem::path kTemplateFolder
    = std::filesystem::path(VEILCAST_SOURCE_DIR) / "ui/export/core/lua";

// Each template parses as Lua on its own, and the library holds exactly the bytes of its file.
TEST(LuaTemplate, EveryTemplateFileIsValidLuaAndEmbeddedByteForByte)
{
    const std::pair<std::string, std::string_view> embedded[] = {
        {"veilcast_mpv.lua", mpvScriptTemplate()},
        {"veilcast_vlc.lua", vlcExtensionTemplate()},
        {"veilcast_vlc_intf.lua", vlcInterfaceTemplate()},
    };
    // Only .lua files are collected, so other files in the folder play no part in the final set
    // comparison.
    std::set<std::string> onDisk;
    for (const auto &entry : std::filesystem::directory_iterator(kTemplateFolder)) {
        if (entry.path().extension() == ".lua")
            onDisk.insert(entry.path().filename().string());
    }
    std::set<std::string> listed;
    for (const auto &[name, text] : embedded) {
        listed.insert(name);
        const auto file = kTemplateFolder / name;
        EXPECT_EQ(luaSyntaxErrors(file.string()), "") << name;
        EXPECT_EQ(std::string(text), testsupport::readAll(file)) << name;
    }
    EXPECT_EQ(onDisk, listed) << "every template in the folder is embedded and checked";
}

TEST(LuaTemplate, FillsBlockLinesAndInlinePlaceholdersOnce)
{
    // The nested value is itself placeholder syntax; the fourth case expects it in the output
    // unreplaced, so filled text is never filled again.
    const LuaTemplateValues values{{"block", "a = 1\nb = 2"}, {"name", "x"}, {"nested", "{{name}}"}};
    // The rules these cases pin down: a line that is exactly a comment marker plus a block
    // placeholder becomes the value, while an indented one is filled in place. Other placeholders
    // are replaced wherever they occur, and unknown names, an empty name or an unclosed brace stay
    // as written.
    struct Case
    {
        std::string luaTemplate;
        std::string filled;
    } cases[] = {
        {"-- {{block}}\nc = 3\n", "a = 1\nb = 2\nc = 3\n"},
        {"s = \"{{name}}-{{name}}\" -- {{name}}\n", "s = \"x-x\" -- x\n"},
        // A block placeholder counts only as a whole line; elsewhere it is replaced in place.
        {"  -- {{block}}\n", "  -- a = 1\nb = 2\n"},
        {"-- {{nested}}\ns = \"{{nested}}\"", "{{name}}\ns = \"{{name}}\""},
        {"s = \"{{unknown}} {{name\"\n-- {{}}\n", "s = \"{{unknown}} {{name\"\n-- {{}}\n"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fillLuaTemplate(c.luaTemplate, values), c.filled) << c.luaTemplate;
}

} // namespace
