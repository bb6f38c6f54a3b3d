#pragma once

#include "tests/assist/generatedclips.h"
#include "tests/support/peers.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace veilcast::testsupport {

// A test suite whose cases share one clip, made once in a folder of the suite's own (`Suite` keeps
// each suite's members apart). A missing ffmpeg skips the cases, or fails them in CI.
template<typename Suite> class ClipSuite : public ::testing::Test
{
protected:
    static void makeClip(const char *name, const QStringList &args)
    {
        s_dir = new TempDir;
        if (!ffmpegAvailable())
            return;
        const std::string path = (s_dir->path() / name).string();
        if (runFfmpeg(args + QStringList{QString::fromStdString(path)}, &s_error))
            s_path = path;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        if (!ffmpegAvailable())
            VEILCAST_PEER_MISSING("ffmpeg is not installed");
        ASSERT_FALSE(s_path.empty()) << s_error;
    }

    // The studio's demo film, `seconds` long, made by the command-line tool in the suite's folder.
    static std::string makeDemoFilm(int seconds)
    {
        const std::string demo = (s_dir->path() / "demo.mp4").string();
        const ProcessResult made
            = runProcess(builtTool("tools/veilcast-cli/veilcast-cli"),
                         {QStringLiteral("demo"), QStringLiteral("-o"), QString::fromStdString(demo),
                          QStringLiteral("--length"), QString::number(seconds)},
                         {}, 120000);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return made.exitCode == 0 ? demo : std::string();
    }

    static inline TempDir *s_dir = nullptr;
    static inline std::string s_path; // the clip
    static inline std::string s_error;
};

} // namespace veilcast::testsupport
