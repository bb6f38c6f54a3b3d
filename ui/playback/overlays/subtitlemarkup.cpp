#include "ui/playback/overlays/subtitlemarkup.h"

#include "ui/model/text.h"

#include <optional>

namespace veilcast::playback {

namespace {

struct StyleEntry
{
    bool italic = false;
    bool bold = false;
    bool underline = false;
    std::optional<std::string> colour;
};

std::string replaceAll(const std::string &text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        result.append(text, start, at - start);
        result.append(to);
    }
    result.append(text, start, std::string::npos);
    return result;
}

MarkupItem lineBreak()
{
    MarkupItem item;
    item.lineBreak = true;
    return item;
}

// Every scan below is a single pass over the line (no regular expression, no recursion), so a
// line of any length costs time in proportion to it.

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// White space as a regular expression's \s reads it in the C locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// "{...}" with at least one character inside, the ASS override blocks, removed.
std::string withoutOverrideBlocks(std::string_view input)
{
    std::string text;
    text.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '{') {
            const size_t close = input.find('}', i + 1);
            if (close == std::string_view::npos) {
                text.append(input.substr(i));
                break;
            }
            if (close > i + 1) {
                i = close;
                continue;
            }
        }
        text.push_back(input[i]);
    }
    return text;
}

// The first position of a character at or after a position that only grows, found once.
class NextChar
{
public:
    NextChar(std::string_view text, char wanted)
        : m_text(text)
        , m_wanted(wanted)
    {}
    size_t from(size_t position)
    {
        const bool known = m_searched != kNever && position >= m_searched
                           && (m_found == std::string_view::npos || m_found >= position);
        if (!known) {
            m_found = m_text.find(m_wanted, position);
            m_searched = position;
        }
        return m_found;
    }

private:
    std::string_view m_text;
    char m_wanted;
    static constexpr size_t kNever = std::string_view::npos;
    size_t m_searched = kNever; // where the last search started
    size_t m_found = std::string_view::npos;
};

// Some "<" followed by a letter or "/" with a ">" after it.
bool holdsAnyTag(std::string_view text)
{
    const size_t lastClose = text.rfind('>');
    if (lastClose == std::string_view::npos)
        return false;
    for (size_t i = 0; i + 1 < lastClose; ++i) {
        if (text[i] == '<' && (isAsciiLetter(text[i + 1]) || text[i + 1] == '/'))
            return true;
    }
    return false;
}

struct Tag
{
    bool closing = false;
    std::string_view name;
    std::string_view attributes; // from the blank after the name up to the ">"
    size_t end = 0;              // just past the ">"
};

// "<" ["/"] letters [" " anything but ">"] ">" at `at`.
std::optional<Tag> readTag(std::string_view text, size_t at, NextChar &nextClose)
{
    Tag tag;
    size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < text.size() && isAsciiLetter(text[i]))
        ++i;
    if (i == nameStart || i >= text.size())
        return std::nullopt;
    tag.name = text.substr(nameStart, i - nameStart);
    if (text[i] == ' ') {
        const size_t close = nextClose.from(i);
        if (close == std::string_view::npos)
            return std::nullopt;
        tag.attributes = text.substr(i, close - i);
        i = close;
    }
    if (text[i] != '>')
        return std::nullopt;
    tag.end = i + 1;
    return tag;
}

// color = "value", with any blanks around "=" and an optional quote, in any letter case; the
// first "color" that is followed by a value counts.
std::optional<std::string> colourAttribute(std::string_view attributes)
{
    for (size_t at = 0; at + 5 <= attributes.size(); ++at) {
        if (!text::equalsIgnoringAsciiCase(attributes.substr(at, 5), "color"))
            continue;
        size_t i = at + 5;
        while (i < attributes.size() && isSpace(attributes[i]))
            ++i;
        if (i >= attributes.size() || attributes[i] != '=')
            continue;
        ++i;
        while (i < attributes.size() && isSpace(attributes[i]))
            ++i;
        if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\''))
            ++i;
        const size_t valueStart = i;
        while (i < attributes.size() && attributes[i] != '"' && attributes[i] != '\'' && attributes[i] != '>'
               && !isSpace(attributes[i]))
            ++i;
        if (i > valueStart)
            return std::string(attributes.substr(valueStart, i - valueStart));
    }
    return std::nullopt;
}

MarkupItem run(std::string text, const StyleEntry &style)
{
    MarkupItem item;
    item.text = std::move(text);
    item.italic = style.italic;
    item.bold = style.bold;
    item.underline = style.underline;
    item.colour = style.colour;
    return item;
}

} // namespace

std::vector<MarkupItem> renderSubtitleMarkup(std::string_view input)
{
    std::vector<MarkupItem> items;
    if (input.empty())
        return items;

    std::string text = withoutOverrideBlocks(input);
    // The ampersand first, so an escaped entity decodes one level further, as it always has.
    text = replaceAll(text, "&amp;", "&");
    text = replaceAll(text, "&quot;", "\"");
    text = replaceAll(text, "&#39;", "'");
    text = replaceAll(text, "&apos;", "'");
    text = replaceAll(text, "&nbsp;", " ");

    if (!holdsAnyTag(text)) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            items.push_back(run(text.substr(start, end - start), {}));
            if (end == std::string::npos)
                break;
            items.push_back(lineBreak());
            start = end + 1;
        }
        return items;
    }

    std::vector<StyleEntry> stack(1);
    auto addText = [&](size_t from, size_t to) {
        if (to > from)
            items.push_back(run(text.substr(from, to - from), stack.back()));
    };

    NextChar nextClose(text, '>');
    size_t position = 0; // the end of the last token
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            addText(position, at);
            items.push_back(lineBreak());
            position = at + 1;
            continue;
        }
        if (text[at] != '<')
            continue;
        const std::optional<Tag> tag = readTag(text, at, nextClose);
        if (!tag)
            continue;
        addText(position, at);
        position = at = tag->end;
        --at; // the loop steps past the tag's ">"
        const std::string name = text::asciiLower(tag->name);
        if (name == "br") {
            items.push_back(lineBreak());
        } else if (tag->closing) {
            if (stack.size() > 1)
                stack.pop_back();
        } else {
            StyleEntry next = stack.back();
            if (name == "i" || name == "em") {
                next.italic = true;
            } else if (name == "b" || name == "strong") {
                next.bold = true;
            } else if (name == "u") {
                next.underline = true;
            } else if (name == "font") {
                if (auto colour = colourAttribute(tag->attributes))
                    next.colour = std::move(*colour);
            }
            stack.push_back(std::move(next));
        }
    }
    addText(position, text.size());
    return items;
}

} // namespace veilcast::playback
