/*
 * Compares every export of the demonstration project with files stored under tests/data/export,
 * byte for byte. Each file's text comes from a lambda, so the ffmpeg command, built for POSIX
 * quoting and followed by its explanation lines, can sit among the plain generators.
 */
#include "tests/export/fixtures.h"
#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

using namespace veilcast;
using namespace veilcast::exporters;
using namespace veilcast::exporttest;

namespace {

// The command comes first, then each explanation line, every line ending in "\n".
std::string ffmpegGolden(const Project &doc)
{
    FfmpegOptions options;
    options.shell = ShellFlavor::Posix;
    const FfmpegCommand result = buildFfmpegCommand(doc, options);
    std::string text = result.command + "\n";
    for (const auto &line : result.explanation)
        text += line + "\n";
    return text;
}

// Every export of the demonstration document, byte for byte. VEILCAST_UPDATE_GOLDEN=1 rewrites
// the files after a deliberate change; review the diff before committing it.
TEST(Golden, DemoDocumentExportsAreByteExact)
{
    const Project demo = model::demoProject();
    const std::pair<const char *, std::function<std::string()>> files[] = {
        {"demo.ass",
         [&] {
             return generateAssSubtitles(demo);
         }},
        {"demo.xspf",
         [&] {
             return generateXspfPlaylist(demo);
         }},
        {"demo.edl",
         [&] {
             // Unlike the others, the EDL generator returns either text or an error, so its result
             // is dereferenced here.
             return *generateCmxEdl(demo);
         }},
        {"demo.mpv.lua",
         [&] {
             return generateMpvScript(demo);
         }},
        {"veilcast.glsl",
         [] {
             // The shader does not depend on the document, so this lambda captures nothing.
             return generateMpvShader();
         }},
        {"demo.vlc.lua",
         [&] {
             return generateVlcExtension(demo);
         }},
        {"demo.vlc_intf.lua",
         [&] {
             return generateVlcInterface(demo);
         }},
        {"demo.ffmpeg.txt",
         [&] {
             return ffmpegGolden(demo);
         }},
    };
    // Any value, even "0", turns updating on, because the check is only whether the variable is
    // set.
    const bool update = std::getenv("VEILCAST_UPDATE_GOLDEN") != nullptr;
    for (const auto &[name, generate] : files) {
        const std::string text = generate();
        // The file is written and then read back, so in update mode the comparison below also
        // checks the write.
        if (update)
            std::ofstream(dataPath(name), std::ios::binary) << text;
        EXPECT_EQ(text, testsupport::readAll(dataPath(name))) << name;
    }
}

} // namespace
