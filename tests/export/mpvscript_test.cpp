/*
 * Tests the generated mpv script, which embeds the cue list as JSON inside a Lua long-bracket
 * string. A Lua harness must read that string back unchanged for any labels, and the shader
 * generator is checked for its header, block size and final newline.
 */
#include "tests/export/lua_support.h"
#include "ui/export/core/mpvscript.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

// Rebuilds the text the script should embed: cues dumped with two-space indentation, invalid UTF-8
// replaced rather than throwing.
std::string embeddedJson(const Project &doc)
{
    Json cues = Json::array();
    for (const auto &c : doc.cues())
        cues.push_back(c.json());
    return cues.dump(2, ' ', false, Json::error_handler_t::replace);
}

TEST(MpvScript, LongBracketLevelAvoidsEveryClosingSequenceInTheText)
{
    // Level 2 is the floor, and it rises past each level whose closer occurs in the text. A text
    // ending in "]==" gives 3 because the appended "]==]" would complete an early close. "]====]"
    // is a different level's closer, so it leaves 2.
    struct Case
    {
        std::string text;
        int level;
    } cases[] = {
        {"[]", 2}, {"\"]=]\"", 2}, {"\"]==]\"", 3}, {"]==] ]===]", 4}, {"ends with ]==", 3}, {"]====]", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(longBracketLevel(c.text), c.level) << c.text;
}

TEST(MpvScript, OrdinaryDocumentsGetALevelTwoBracketAndEmptyOnesAnEmptyList)
{
    const std::string empty = generateMpvScript(project({}, ""));
    EXPECT_NE(empty.find("  Project: Movie\n"), std::string::npos);
    EXPECT_NE(empty.find("local embedded_cues_json = [==[[]]==]\n"), std::string::npos);

    auto doc = project({cue("skip", "skip", 1000, 2000).setLabel("Battle")});
    EXPECT_NE(generateMpvScript(doc).find("local embedded_cues_json = [==[" + embeddedJson(doc) + "]==]\n"),
              std::string::npos);
}

TEST(MpvScript, ReadsBackTheSameCueListWhateverTheTexts)
{
    REQUIRE_LUA();
    const Project docs[]
        = {hostileProject(), project({cue("audio", "mute", 0, 1).setLabel("]==]]===]]====]")}),
           project({}, "]]\n--")};
    for (const auto &doc : docs) {
        testsupport::TempDir dir;
        const auto script = dir.write("veilcast.lua", generateMpvScript(doc));
        EXPECT_EQ(luaSyntaxErrors(script.string()), "");
        std::string errors;
        const Reports reports = runHarness("mpv_harness.lua", script.string(), {}, &errors);
        EXPECT_EQ(valuesOf(reports, "parse_json"), std::vector<std::string>{embeddedJson(doc)}) << errors;
    }
}

TEST(MpvScript, ShaderIsTheConstantMosaic)
{
    const std::string shader = generateMpvShader();
    EXPECT_EQ(shader.substr(0, shader.find('\n')), "//!HOOK MAIN");
    EXPECT_NE(shader.find("    float block_size = 18.0;\n"), std::string::npos);
    EXPECT_EQ(shader.back(), '\n');
}

} // namespace
