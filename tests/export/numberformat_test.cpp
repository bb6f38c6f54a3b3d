/*
 * Pins export number formatting by example: milliseconds printed as seconds with fixed decimals,
 * fixed and shortest decimal text, and half-up rounding to whole numbers and percents.
 */
#include "ui/export/core/numberformat.h"

#include <gtest/gtest.h>

using namespace veilcast::exporters;

namespace {

// Exact decimal halves round toward positive infinity. 1005 ms gives 1.01 although 1.005 is just
// below the half as a double, -125 ms gives -0.12, and -4 ms gives 0.00 with no minus sign.
TEST(NumberFormat, SecondsRoundExactHalvesUpward)
{
    struct Case
    {
        double ms;
        int decimals;
        const char *text;
    } cases[] = {
        {125, 2, "0.13"},       {625, 2, "0.63"},     {15000, 2, "15.00"}, {1005, 2, "1.01"},
        {1004, 2, "1.00"},      {1234, 3, "1.234"},   {5678, 3, "5.678"},  {0, 3, "0.000"},
        {999999, 2, "1000.00"}, {1234.5, 3, "1.235"}, {0.4, 3, "0.000"},   {-125, 2, "-0.12"},
        {-4, 2, "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(secondsFixed(c.ms, c.decimals), c.text) << c.ms;
}

TEST(NumberFormat, FixedAndShortestForms)
{
    EXPECT_EQ(fixedDecimals(0.125, 2), "0.13");
    EXPECT_EQ(fixedDecimals(0.35, 4), "0.3500");
    EXPECT_EQ(fixedDecimals(0.99995, 4), "1.0000");
    EXPECT_EQ(fixedDecimals(1, 4), "1.0000");
    for (auto [value, text] : std::initializer_list<std::pair<double, const char *>>{
             {20, "20"}, {12.5, "12.5"}, {0.2, "0.2"}, {0.35, "0.35"}, {-3, "-3"}, {1e-7, "0.0000001"}})
        EXPECT_EQ(shortestNumber(value), text);
    EXPECT_EQ(roundHalfUp(0.5), 1);
    EXPECT_EQ(roundHalfUp(-0.5), 0);
    EXPECT_EQ(roundHalfUp(67.5), 68);
    EXPECT_EQ(wholePercent(0.2), 20);
    EXPECT_EQ(wholePercent(0.345), 35); // 0.345 * 100 is 34.4999... in binary, 34.5 exactly in decimal
    EXPECT_EQ(wholePercent(0.3449), 34);
}

} // namespace
