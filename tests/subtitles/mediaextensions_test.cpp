#include "ui/subtitles/core/mediaextensions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace veilcast::subtitles;

namespace {

using Names = std::vector<std::string_view>;

// Each consumer's own set, as the launch scan, the host and the matcher were written to accept.
TEST(MediaExtensions, EachUseHasItsOwnSet)
{
    const struct
    {
        MediaUse use;
        Names names;
    } cases[] = {
        {MediaUse::OpenableVideo, {"mp4", "mkv", "webm", "mov", "avi", "m4v", "ogg"}},
        // The host tries these in this order for the film beside a censor document.
        {MediaUse::CompanionVideo, {"mp4", "mkv", "webm", "mov", "avi", "m4v"}},
        {MediaUse::OtherVideo, {"mp4", "mkv", "webm", "mov", "avi", "m4v", "wmv", "flv"}},
        {MediaUse::Subtitle, {"srt", "vtt"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaExtensions(c.use), c.names) << static_cast<int>(c.use);
}

TEST(MediaExtensions, MatchTheWholeExtensionWithoutLetterCase)
{
    const struct
    {
        std::string_view name;
        MediaUse use;
        bool matches;
    } cases[] = {
        {"Film.MKV", MediaUse::OpenableVideo, true},
        {"/films/a b.WebM", MediaUse::OpenableVideo, true},
        {"a.ogg", MediaUse::OpenableVideo, true},
        {"a.ogg", MediaUse::CompanionVideo, false},
        {"a.ogg", MediaUse::OtherVideo, false},
        {"a.Flv", MediaUse::OpenableVideo, false},
        {"a.Flv", MediaUse::OtherVideo, true},
        {"Film.en.SRT", MediaUse::Subtitle, true},
        {"C:\\subs\\film.vtt", MediaUse::Subtitle, true},
        {"mp4", MediaUse::OpenableVideo, false},    // no dot
        {"a.xmp4", MediaUse::OpenableVideo, false}, // a longer extension ending alike
        {"a.mp4.part", MediaUse::OpenableVideo, false},
        {"dir.srt/a", MediaUse::Subtitle, false},
        {"a.mkv ", MediaUse::OpenableVideo, false},
        // The Kelvin sign folds to "k" under Unicode rules; extensions are compared as ASCII.
        {"a.m\xE2\x84\xAAv", MediaUse::OpenableVideo, false},
        {"", MediaUse::Subtitle, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasMediaExtension(c.name, c.use), c.matches) << c.name;
}

} // namespace
