/*
 * Checks the Lua text that generateVlcExtension and generateVlcInterface build from a project:
 * first the embedded cue table's rows, order and escaping, then how the scripts behave when run.
 * Tests that run Lua are guarded by REQUIRE_LUA, write the script into a TempDir and check its
 * syntax with luaSyntaxErrors before runHarness starts it. Each harness returns Reports, and
 * valuesOf reads the values reported under one key, such as "seek", "volume" or "label", in the
 * order they came.
 */
#include "tests/export/lua_support.h"
#include "ui/export/core/vlcextension.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

// Cuts from the "local embedded_cues = {\n" marker through the first "\n}\n" after it; end + 3
// keeps those three closing characters. A script without the marker makes substr throw
// out_of_range, which fails the test.
std::string tableOf(const std::string &script)
{
    const size_t start = script.find("local embedded_cues = {\n");
    const size_t end = script.find("\n}\n", start);
    return script.substr(start, end + 3 - start);
}

// Cue times are in milliseconds and print with two decimals: 125 becomes 0.13 and 15000 becomes
// 15.00. The disabled cue is dropped, and the two enabled rows that start at 125 keep their given
// order. The empty label on the duck cue falls back to "talk", and quotes in a label come out
// escaped.
TEST(VlcExtension, RowsHoldTheEnabledCuesInStartOrder)
{
    auto doc = project({
        cue("audio", "mute", 625, 900, "profanity").setLabel("second \"quoted\""),
        cue("skip", "skip", 125, 15000, "violence"),
        cue("video", "blur", 125, 200, "").setEnabled(false),
        cue("video", "blur", 125, 300, ""),
        cue("audio", "duck", 5000, 6000, "talk").setLabel(""),
    });
    const std::string script = generateVlcExtension(doc);
    EXPECT_EQ(
        tableOf(script),
        "local embedded_cues = {\n"
        "    { startSec = 0.13, endSec = 15.00, action = \"skip\", type = \"skip\", label = \"violence\" },\n"
        "    { startSec = 0.13, endSec = 0.30, action = \"blur\", type = \"video\", label = \"\" },\n"
        "    { startSec = 0.63, endSec = 0.90, action = \"mute\", type = \"audio\", label = \"second "
        "\\\"quoted\\\"\" },\n"
        "    { startSec = 5.00, endSec = 6.00, action = \"duck\", type = \"audio\", label = \"talk\" }\n"
        "}\n");
    // The rule count covers only the four enabled rows, not the five cues given.
    EXPECT_NE(script.find("vlc.dialog(\"Veilcast Active (4 rules)\")"), std::string::npos);
    EXPECT_NE(script.find("Active Rules: 4\", 1, 1, 2, 1)"), std::string::npos);

    // With no cues, the table holds one empty line between its braces and the count reads 0.
    const std::string empty = generateVlcExtension(project({}));
    EXPECT_EQ(tableOf(empty), "local embedded_cues = {\n\n}\n");
    EXPECT_NE(empty.find("Veilcast Active (0 rules)"), std::string::npos);
    // Both scripts embed the same table for the same document.
    EXPECT_EQ(tableOf(generateVlcInterface(doc)), tableOf(script));
}

// Each case gives the harness an extraintf value and expects the result. An empty value becomes
// kVlcInterfaceSetting, "http" gets it appended after a colon, and a value that already holds it
// stays as it is, with no restart note.
TEST(VlcExtension, ActivationRegistersTheInterfaceOnceBesideOthers)
{
    REQUIRE_LUA();
    testsupport::TempDir dir;
    // The title holds &, quotes, a tag and a backslash, so that escaping for both Lua and HTML is
    // tested.
    auto doc = project({cue("skip", "skip", 0, 1)}, "Tom & \"Jerry\" <i>\\");
    const auto extension = dir.write("veilcast.lua", generateVlcExtension(doc));
    ASSERT_EQ(luaSyntaxErrors(extension.string()), "");
    struct Case
    {
        std::string before;
        std::string after;
        // Whether a second label, the restart note, is expected after activation.
        bool restartNote;
    } cases[] = {
        {"", kVlcInterfaceSetting, true},
        {"http", std::string("http:") + kVlcInterfaceSetting, true},
        {std::string("oldrc:") + kVlcInterfaceSetting, std::string("oldrc:") + kVlcInterfaceSetting, false},
    };
    for (const auto &c : cases) {
        std::string errors;
        const Reports reports = runHarness("vlc_extension_harness.lua", extension.string(),
                                           {QString::fromStdString(c.before)}, &errors);
        EXPECT_EQ(valuesOf(reports, "extraintf"), std::vector<std::string>{c.after}) << errors;
        EXPECT_EQ(valuesOf(reports, "title"), std::vector<std::string>{"Veilcast Auto-Censor"});
        EXPECT_EQ(valuesOf(reports, "capability"), std::vector<std::string>{"input-listener"});
        EXPECT_EQ(valuesOf(reports, "dialog"), std::vector<std::string>{"Veilcast Active (1 rules)"});
        const auto labels = valuesOf(reports, "label");
        // The restart note is the second label, so two labels are expected only when extraintf had
        // to change.
        ASSERT_EQ(labels.size(), c.restartNote ? 2u : 1u) << errors;
        // The title arrives in the label as text, never as markup.
        EXPECT_EQ(labels[0],
                  "<b>Veilcast is protecting playback!</b><br/>Movie: Tom &amp; \"Jerry\" &lt;i&gt;\\"
                  "<br/>Active Rules: 1");
        EXPECT_EQ(valuesOf(reports, "info").front(), "[Veilcast] Extension activated!");
        EXPECT_EQ(valuesOf(reports, "info").back(), "[Veilcast] Extension deactivated.");
    }
}

// The video row at 0.5 to 0.9 s produces no seek, volume or OSD entry; only the skip and mute rows
// act.
TEST(VlcInterface, SkipsAndMutesByTheRowsAndRestoresTheVolume)
{
    REQUIRE_LUA();
    testsupport::TempDir dir;
    auto doc = hostileProject(); // skip 1-2 s, mute 3-4 s, video 0.5-0.9 s, skip 4.5-4.8 s
    const auto script = dir.write("veilcast_intf.lua", generateVlcInterface(doc));
    ASSERT_EQ(luaSyntaxErrors(script.string()), "");

    std::string errors;
    // For the seeks: the skip ending at 2 s gives 2.0 + 0.1 = 2.1 s, which is 2100000 µs, and the
    // one ending at 4.8 s gives 4900000.
    const Reports reports = runHarness("vlc_interface_harness.lua", script.string(), {"80"}, &errors);
    EXPECT_TRUE(valuesOf(reports, "error").empty()) << errors;
    // Seeks land 0.1 s after each skip's end, in microseconds.
    EXPECT_EQ(valuesOf(reports, "seek"), (std::vector<std::string>{"2100000", "4900000"})) << errors;
    // Muted for the mute row, restored after it.
    EXPECT_EQ(valuesOf(reports, "volume"), (std::vector<std::string>{"0", "256"}));
    EXPECT_EQ(
        valuesOf(reports, "osd"),
        (std::vector<std::string>{"Veilcast: Skipped scene [" + kHostileText + "]", "Veilcast: Audio Muted",
                                  "Veilcast: Skipped scene [" + kHostileText + "]"}));
    EXPECT_EQ(valuesOf(reports, "info").back(), "[Veilcast] Playback interface stopped.");

    // Stopped in the middle of the mute row: the volume comes back on shutdown.
    const Reports stopped = runHarness("vlc_interface_harness.lua", script.string(), {"50"});
    EXPECT_EQ(valuesOf(stopped, "volume"), (std::vector<std::string>{"0", "256"}));
}

TEST(VlcExtension, CommentsAndStringsHoldHostileTextsInert)
{
    testsupport::TempDir dir;
    const Project doc = hostileProject();
    for (const auto &text : {generateVlcExtension(doc), generateVlcInterface(doc)}) {
        const auto file = dir.write("check.lua", text);
        EXPECT_EQ(luaSyntaxErrors(file.string()), "");
        // The header comment is one line and stays open until its own closing line.
        const size_t header = text.find("]]--\n");
        EXPECT_EQ(text.find("]]"), header);
    }
}

} // namespace
