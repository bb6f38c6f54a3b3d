#include "ui/render/engine/outputfile.h"

#include "tests/render/renderclips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace veilcast;
using rendertest::namesIn;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(OutputFile, WritesBesideAndRenamesAtTheEnd)
{
    TempDir dir;
    const fs::path film = dir.write("film.mkv", "source");
    const fs::path out = dir.write("out.mp4", "an older render");
    {
        auto file = render::OutputFile::prepare(out.string(), film.string());
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(fs::path(file->temporaryPath()).parent_path(), dir.path());
        EXPECT_EQ(fs::path(file->temporaryPath()).filename().string().rfind(".out.mp4.rendering-", 0), 0u);
        std::ofstream(file->temporaryPath()) << "new";
        // Until the end, the name holds what it held.
        EXPECT_EQ(testsupport::readAll(out), "an older render");
        ASSERT_TRUE(file.value().commit());
    }
    EXPECT_EQ(testsupport::readAll(out), "new");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"film.mkv", "out.mp4"}));
}

TEST(OutputFile, AnUnfinishedFileLeavesNothing)
{
    TempDir dir;
    const fs::path film = dir.write("film.mkv", "source");
    {
        auto file = render::OutputFile::prepare((dir.path() / "out.mp4").string(), film.string());
        ASSERT_TRUE(file);
        std::ofstream(file->temporaryPath()) << "half";
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"film.mkv"});
}

TEST(OutputFile, RefusesDestinationsItCannotUse)
{
    TempDir dir;
    const fs::path film = dir.write("film.mkv", "source");
    struct Case
    {
        std::string output;
        std::string error;
    };
    const Case cases[] = {
        {film.string(), "The output would replace the film itself: choose another file name."},
        {(dir.path() / "." / "film.mkv").string(),
         "The output would replace the film itself: choose another file name."},
        {(dir.path() / "missing" / "out.mp4").string(),
         "The folder " + (dir.path() / "missing").string() + " does not exist."},
        {dir.path().string() + "/", "The output needs a file name: " + dir.path().string() + "/"},
        // Nobody may create files in /sys, not even root.
        {"/sys/out.mp4", "Cannot write to /sys: Permission denied"},
    };
    for (const Case &c : cases) {
        auto file = render::OutputFile::prepare(c.output, film.string());
        ASSERT_FALSE(file) << c.output;
        EXPECT_EQ(file.error(), c.error);
    }
    EXPECT_EQ(testsupport::readAll(film), "source");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"film.mkv"});
}

} // namespace
