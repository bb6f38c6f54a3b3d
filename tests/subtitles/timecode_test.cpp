/*
 * Tests formatting milliseconds as SRT and WebVTT time codes and parsing them back. Formatting
 * drops fractions, treats negative and NaN values as zero and lets hours grow past two digits.
 * Parsing splits on every separator and reads the leading digits of each field.
 */
#include "ui/subtitles/core/timecode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veilcast::subtitles;

namespace {

TEST(TimeCode, Formats)
{
    const struct
    {
        double ms;
        const char *srt;
    } cases[] = {
        {-5, "00:00:00,000"},       {1234.9, "00:00:01,234"},
        {3723004, "01:02:03,004"},  {360000000, "100:00:00,000"},
        {NAN, "00:00:00,000"},      {59999, "00:00:59,999"},
        {86399999, "23:59:59,999"}, {3600000 * 1000.0, "1000:00:00,000"},
    };
    // 1234.9 shows as 234 ms because the fraction is dropped, not rounded.
    for (const auto &c : cases)
        EXPECT_EQ(formatSrtTime(c.ms), c.srt) << c.ms;
    // The WebVTT form differs only by the dot before the milliseconds.
    EXPECT_EQ(formatVttTime(1234), "00:00:01.234");
    EXPECT_EQ(formatVttTime(360000000), "100:00:00.000");
}

TEST(TimeCode, Parses)
{
    const struct
    {
        const char *text;
        double ms;
    } cases[] = {
        {"01:02:03,004", 3723004},
        {"01:02:03.004", 3723004},
        {"01:02:03", 0},      // fewer than four fields
        {"00:00:01,5", 1005}, // the millisecond field is a count
        {" \t01:02:03,004\n", 3723004},
        {"1:2:3:4", 3723004}, // every separator splits
        {"100:00:00,000", 360000000},
        {"xx:01:02,003", 62003}, // a field without leading digits counts as 0
        {"01x:02:03,004ms", 3723004},
        {"01:02:03,004,999", 3723004}, // further fields are ignored
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseSubtitleTime(c.text), c.ms) << c.text;
}

TEST(TimeCode, FormatAndParseAgree)
{
    // Whole milliseconds survive a format-then-parse round trip, up to hundreds of hours.
    for (double ms : {0.0, 1.0, 999.0, 61001.0, 3599999.0, 359999999.0, 444444444.0})
        EXPECT_EQ(parseSubtitleTime(formatSrtTime(ms)), ms);
}

} // namespace
