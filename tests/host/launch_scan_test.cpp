#include "src/lib/launch_scan.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

using namespace veilcast::host;
using veilcast::testsupport::TempDir;

namespace {

// Broken escapes such as a lone % or %zz pass through unchanged and '+' becomes a space. Decoded
// bytes that are not valid UTF-8 come back as U+FFFD, as the %ff case expects.
TEST(PercentDecode, DecodesBytesPlusAndKeepsBrokenEscapes)
{
    struct Case
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"C%3A%5CClips%5Ca%20b.mp4", "C:\\Clips\\a b.mp4"},
        {"a+b", "a b"},
        {"100%", "100%"},
        {"%zz%4", "%zz%4"},
        {"%e2%82%ac", "\xe2\x82\xac"},
        {"%ff", "\xef\xbf\xbd"}, // not UTF-8: replacement character
    };
    for (const auto &c : cases)
        EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

// Only the final extension counts. So c.mp4.txt is refused, a bare mp4 with no dot is refused, and
// the double extension .CENSOR.JSON is accepted.
TEST(MediaExtension, MatchesCaseInsensitively)
{
    for (const char *yes :
         {"a.MP4", "b.mkv", "c.webm", "d.mov", "e.avi", "f.m4v", "g.ogg", "Movie.CENSOR.JSON"})
        EXPECT_TRUE(is_openable_media_path(yes)) << yes;
    for (const char *no : {"a.json", "b.srt", "mp4", "c.mp4.txt"})
        EXPECT_FALSE(is_openable_media_path(no)) << no;
}

TEST(NetworkPaths, AreRecognised)
{
    for (const char *network : {"\\\\host\\share\\a.mp4", "//host/share/a.mp4", "\\\\?\\UNC\\host\\a.mp4",
                                "\\\\.\\pipe\\x", "/\\host\\a.mp4"})
        EXPECT_TRUE(is_network_or_device_path(network)) << network;
    for (const char *local : {"C:\\a.mp4", "/home/a.mp4", "\\\\?\\C:\\a.mp4", "a.mp4"})
        EXPECT_FALSE(is_network_or_device_path(local)) << local;
}

class LaunchScan : public ::testing::Test
{
protected:
    // Takes the list by value so the program name can be inserted in front, which lets each case
    // list only its real arguments.
    std::optional<std::string> scan(std::vector<std::string> args)
    {
        args.insert(args.begin(), "/usr/bin/veilcast");
        return parse_launch_media_path(args, dir.path());
    }

    TempDir dir;
};

// A trimmed existing path, or any name with a media extension, is taken; a non-media name is taken
// only if it exists. Flags are passed over whether or not they look like they take a value. In a
// link, the path after open/ is decoded, as are the path, video and file query keys, matched
// without regard to case. An empty key value is skipped.
TEST_F(LaunchScan, AcceptsEachForm)
{
    const std::string existing = dir.write("clip.mp4", "x").string();
    const std::string notes = dir.write("notes.txt", "x").string();
    struct Case
    {
        std::vector<std::string> args;
        std::optional<std::string> expected;
    } cases[] = {
        {{}, std::nullopt},
        {{"--video", existing}, existing},
        {{"-f", "  " + existing + "  "}, existing},
        {{"--video"}, std::nullopt},
        {{"--video", "--other", existing}, existing}, // both passed over, then the plain path
        {{"--file="}, std::nullopt},
        {{"--file=", existing}, existing},
        {{"--video=" + existing}, existing},
        {{"--unknown", "clip.mp4"}, existing},  // relative, resolved against the start's folder
        {{"\"'missing.mkv'\""}, "missing.mkv"}, // quotes stripped; the extension suffices
        {{notes}, notes},                       // existence suffices
        {{"missing.txt"}, std::nullopt},
        {{"veilcast://open/missing%20file.mp4"}, "missing file.mp4"},
        {{"veilcast://x?foo=1&VIDEO=" + existing}, existing},
        {{"veilcast://?path=a+b.mkv"}, "a b.mkv"},
        {{"veilcast://open/"}, std::nullopt},
        {{"veilcast://open/nothing.txt"}, std::nullopt},
        {{"veilcast://?path=&file=x.mp4"}, "x.mp4"},
    };
    // The arguments are joined only to label a failing case.
    for (const auto &c : cases) {
        std::string joined;
        for (const auto &a : c.args)
            joined += a + " ";
        EXPECT_EQ(scan(c.args), c.expected) << joined;
    }
}

// A link that decodes to a network or device path is refused, and the scan moves on to the next
// argument. A plain argument of the same shape is still returned.
TEST_F(LaunchScan, LinksNeverYieldNetworkOrDevicePaths)
{
    const std::string existing = dir.write("clip.mp4", "x").string();
    for (const char *link :
         {"veilcast://open/%5C%5Chost%5Cshare%5Ca.mp4", "veilcast://%2F%2Fhost%2Fshare%2Fa.mp4",
          "veilcast://?path=%5C%5C%3F%5CUNC%5Chost%5Ca.mp4", "veilcast://?video=\\\\.\\pipe\\a.mp4"}) {
        EXPECT_EQ(scan({link}), std::nullopt) << link;
        EXPECT_EQ(scan({link, existing}), existing) << link;
    }
    // Plain arguments are taken as the user typed them.
    EXPECT_EQ(scan({"\\\\host\\share\\a.mp4"}), "\\\\host\\share\\a.mp4");
}

// Each protocol-style name is refused in every form: bare, after a flag, joined with =, quoted, in
// a link path and in a link query. An existing local file after it is still chosen, and upper-case
// schemes count as protocols too.
TEST_F(LaunchScan, NeverTakesANameFfmpegWouldOpenThroughAProtocol)
{
    const std::string existing = dir.write("clip.mp4", "x").string();
    const std::string protocols[] = {
        "http://example.com/a.mp4", "https://example.com/a.mkv", "tcp://10.0.0.1:9/a.mp4",
        "concat:/a.mp4|/b.mp4",     "file:/etc/a.mp4",           "subfile,,start,0,end,9,,:/a.mp4",
        "rtmp://host/live.mp4",     "HTTP://example.com/a.mp4",
    };
    for (const std::string &name : protocols) {
        for (const std::vector<std::string> &form : {std::vector<std::string>{name},
                                                     {"--video", name},
                                                     {"--file=" + name},
                                                     {"-v", "\"" + name + "\""},
                                                     {"veilcast://open/" + name},
                                                     {"veilcast://?path=" + name}}) {
            std::vector<std::string> args = form;
            EXPECT_EQ(scan(args), std::nullopt) << form.back();
            args.push_back(existing);
            EXPECT_EQ(scan(args), existing) << form.back();
        }
    }
    // A drive letter is a path.
    EXPECT_TRUE(names_media_protocol("ftp:x"));
    EXPECT_FALSE(names_media_protocol("C:\\films\\a.mp4"));
    EXPECT_FALSE(names_media_protocol("/films/a:b.mp4"));
}

// An existing path is made absolute and lexically clean, so sub/../sub collapses, and outer spaces
// and quotes are removed. A path that does not exist comes back exactly as given.
TEST_F(LaunchScan, NormalisesRelativePathsAgainstTheStartingFolder)
{
    std::filesystem::create_directories(dir.path() / "sub");
    const std::string clip = dir.write("sub/clip.mkv", "x").string();
    EXPECT_EQ(normalize_path_arg("sub/../sub/clip.mkv", dir.path()), clip);
    EXPECT_EQ(normalize_path_arg(" 'sub/clip.mkv' ", dir.path()), clip);
    EXPECT_EQ(normalize_path_arg("nope/clip.mkv", dir.path()), "nope/clip.mkv");
    EXPECT_EQ(normalize_path_arg("/no/such/file.mkv", dir.path()), "/no/such/file.mkv");
}

} // namespace
