/*
 * Checks renderSubtitleMarkup, which turns a subtitle's text into MarkupItems: styled text runs
 * and line breaks. A hand-written table pins the behaviour on chosen inputs. A randomized test
 * then requires the same output as readWithRegularExpressions, a regex-based reference, on 20000
 * short lines built from markup fragments. A last test feeds lines of fifty thousand characters to
 * make sure they are read at all. describe flattens both sides into one string, so a mismatch
 * prints readably.
 */
#include "ui/playback/overlays/subtitlemarkup.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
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
        // Flags are written in the fixed order i, b, u, then the colour after a "#". A colour text
        // that starts with "#" therefore prints as "##...".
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
    // Rules fixed here: only non-empty brace blocks are removed. Entities are decoded in one
    // ordered pass, so "&amp;quot;" becomes a quote and "&lt;" stays as written. Any closing tag
    // pops the innermost style whatever its name, so "<b><i>x</b>y</i>z" leaves "y" bold only.
    // Tags like "<h1>" and "<br/>" are kept as text, while an unknown tag such as "<span ...>"
    // still splits the run. Styles carry across line breaks.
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
        // The loop rewrites every "#\#" to "##" before comparing.
        std::string expected = c.expected;
        // "#\#" in the table stands for a colour text that itself begins with "#".
        for (size_t at; (at = expected.find("#\\#")) != std::string::npos;)
            expected.replace(at, 3, "##");
        EXPECT_EQ(describe(renderSubtitleMarkup(c.input)), expected) << c.input;
    }
}

// The markup as the regular expressions once read it, for short lines only: the reader must
// agree with it on every line, whatever its length.
std::vector<MarkupItem> readWithRegularExpressions(const std::string &input)
{
    std::vector<MarkupItem> items;
    if (input.empty())
        return items;
    // Replaces non-overlapping matches from left to right in one pass; inserted text is not
    // rescanned.
    auto replaceAll = [](std::string text, const std::string &from, const std::string &to) {
        std::string out;
        size_t start = 0;
        for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
            out += text.substr(start, at - start) + to;
        return out + text.substr(start);
    };
    // Removes brace blocks holding at least one character, so "{}" survives.
    std::string text = std::regex_replace(input, std::regex(R"(\{[^}]+\})"), "");
    // Order matters: "&amp;" goes first, so "&amp;quot;" turns into "&quot;", and the later
    // "&quot;" pass turns that into a quote.
    for (const auto &[from, to] : std::vector<std::pair<std::string, std::string>>{
             {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "}})
        text = replaceAll(text, from, to);
    auto item = [](std::string t, bool i, bool b, bool u, std::optional<std::string> c) {
        MarkupItem m;
        m.text = std::move(t);
        m.italic = i;
        m.bold = b;
        m.underline = u;
        m.colour = std::move(c);
        return m;
    };
    MarkupItem br;
    br.lineBreak = true;
    // With nothing tag-like in the text, the lines are split on newlines. Empty pieces are pushed
    // too, unlike in the tag path below.
    if (!std::regex_search(text, std::regex(R"(<[A-Za-z/][^>]*>)"))) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            items.push_back(item(text.substr(start, end - start), false, false, false, std::nullopt));
            if (end == std::string::npos)
                break;
            items.push_back(br);
            start = end + 1;
        }
        return items;
    }
    // A token is a newline or a tag whose name is letters only, with any attributes after a space.
    // That is why "<br/>" and "<h1>" never count as tags.
    const std::regex token(R"(<(/?)([A-Za-z]+)( [^>]*)?>|\n)");
    // The colour value runs up to a quote, whitespace or ">". The attribute name matches in any
    // case.
    const std::regex colourAttribute(R"re(color\s*=\s*["']?([^"'\s>]+))re", std::regex::icase);
    // The stack starts with one unstyled layer as the base style; closing tags never pop it.
    std::vector<MarkupItem> stack(1);
    // Text between tokens takes the style on top of the stack; empty pieces are skipped.
    auto addText = [&](const std::string &piece) {
        if (!piece.empty())
            items.push_back(item(piece, stack.back().italic, stack.back().bold, stack.back().underline,
                                 stack.back().colour));
    };
    size_t position = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator();
         ++it) {
        const std::smatch &match = *it;
        addText(text.substr(position, static_cast<size_t>(match.position()) - position));
        position = static_cast<size_t>(match.position() + match.length());
        if (match.str() == "\n") {
            items.push_back(br);
            continue;
        }
        std::string name = match[2].str();
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "br") {
            items.push_back(br);
        } else if (match[1].length() > 0) {
            if (stack.size() > 1)
                stack.pop_back();
        } else {
            // An opening tag copies the top layer and adds to it, so styles only accumulate. An
            // unrecognised tag pushes an unchanged copy, which lets its closing tag balance.
            MarkupItem next = stack.back();
            next.italic |= name == "i" || name == "em";
            next.bold |= name == "b" || name == "strong";
            next.underline |= name == "u";
            std::smatch colour;
            const std::string tag = match.str();
            // A font colour replaces any colour inherited from outer layers.
            if (name == "font" && std::regex_search(tag, colour, colourAttribute))
                next.colour = colour[1].str();
            stack.push_back(next);
        }
    }
    addText(text.substr(position));
    return items;
}

TEST(SubtitleMarkup, ReadsEveryShortLineAsTheRegularExpressionsDid)
{
    // Fragments of tags, attributes, entities, braces, whitespace and newlines, so random joins
    // hit the edge cases.
    const std::string pieces[]
        = {"<", ">",  "/", " ",   "{",  "}",     "i", "b", "u",  "em", "font", "color",
           "=", "\"", "'", "red", "\n", "&amp;", "&", "x", "br", "C",  "\t",   "strong"};
    // The fixed seed makes the same 20000 lines, each 0 to 13 pieces long, on every run. ASSERT
    // stops at the first line that disagrees.
    std::mt19937 random(16);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int count = static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i)
            line += pieces[random() % std::size(pieces)];
        ASSERT_EQ(describe(renderSubtitleMarkup(line)), describe(readWithRegularExpressions(line))) << line;
    }
}

TEST(SubtitleMarkup, ALineOfFiftyThousandCharactersIsRead)
{
    const size_t n = 50000;
    // Each line forces a long scan: padding before an attribute, an unclosed tag, a run of "<", an
    // unclosed brace, a long colour value, and a mix of "<", spaces and ">".
    const std::string lines[] = {
        "<font " + std::string(n, ' ') + "color=red>x</font>",
        "<i " + std::string(n, 'a'),
        std::string(n, '<') + "i>",
        "{" + std::string(n, 'x'),
        "<font color=" + std::string(n, 'f') + ">y",
        std::string(n / 5, '<') + std::string(n / 5, ' ') + std::string(n / 5, '>'),
    };
    // The regular expressions recursed once per character and ran out of stack on these.
    for (const std::string &line : lines)
        EXPECT_FALSE(renderSubtitleMarkup(line).empty()) << line.substr(0, 20);
    // The 50000 spaces between "font" and "color" still leave the colour read.
    EXPECT_EQ(describe(renderSubtitleMarkup(lines[0])), "'x'[#red]");
}

} // namespace
