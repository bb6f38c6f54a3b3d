#include "ui/playback/overlays/subtitlemarkup.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace veilcast::playback;

namespace {

// A compact picture of the items: runs as text with their styles in brackets, breaks as "|".
std::string describe(const std::vector<MarkupItem> &items)
{
    std::ostringstream out;
    for (const auto &item : items) {
        if (item.lineBreak) {
            out << "|";
            continue;
        }
        out << "'" << item.text << "'";
        std::string flags
            = std::string(item.italic ? "i" : "") + (item.bold ? "b" : "") + (item.underline ? "u" : "");
        if (item.colour)
            flags += "#" + *item.colour;
        if (!flags.empty())
            out << "[" << flags << "]";
    }
    return out.str();
}

TEST(SubtitleMarkup, Table)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"", ""},
        {"{\\an8}Hello", "'Hello'"},
        {"{}Hi {\\i1}there", "'{}Hi there'"},
        {"Tom &amp; Jerry", "'Tom & Jerry'"},
        {"1 &lt; 2", "'1 &lt; 2'"},
        {"&quot;x&quot; &#39;y&apos; a&nbsp;b", "'\"x\" 'y' a b'"},
        {"&amp;quot;", "'\"'"},
        {"first\nsecond", "'first'|'second'"},
        {"<i>word</i> plain", "'word'[i]' plain'"},
        {"<em>a</em><strong>b</strong><u>c</u>", "'a'[i]'b'[b]'c'[u]"},
        {"<b><i>x</b>y</i>z", "'x'[ib]'y'[b]'z'"},
        {"<font color=\"#ff0000\">red</font> rest", "'red'[#\\#ff0000]' rest'"},
        {"<font COLOR='yellow'>y</font>", "'y'[#yellow]"},
        {"<font color=lime size=3>g</font>", "'g'[#lime]"},
        {"<font face=\"Arial\">f</font>", "'f'"},
        {"one<br>two<BR />three", "'one'|'two'|'three'"},
        {"one<br/>two", "'one<br/>two'"},
        {"</i>plain", "'plain'"},
        {"<h1>x</h1>", "'<h1>x</h1>'"},
        {"<i>a\nb</i>", "'a'[i]|'b'[i]"},
        {"<span class=\"x\">s</span> t", "'s'' t'"},
    };
    for (const auto &c : cases) {
        std::string expected = c.expected;
        // "#\#" in the table stands for a colour text that itself begins with "#".
        for (size_t at; (at = expected.find("#\\#")) != std::string::npos;)
            expected.replace(at, 3, "##");
        EXPECT_EQ(describe(renderSubtitleMarkup(c.input)), expected) << c.input;
    }
}

} // namespace
