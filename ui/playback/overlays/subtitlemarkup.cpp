#include "ui/playback/overlays/subtitlemarkup.h"

#include "ui/model/text.h"

#include <regex>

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

    static const std::regex overrideBlock(R"(\{[^}]+\})");
    std::string text = std::regex_replace(std::string(input), overrideBlock, "");
    // The ampersand first, so an escaped entity decodes one level further, as it always has.
    text = replaceAll(text, "&amp;", "&");
    text = replaceAll(text, "&quot;", "\"");
    text = replaceAll(text, "&#39;", "'");
    text = replaceAll(text, "&apos;", "'");
    text = replaceAll(text, "&nbsp;", " ");

    static const std::regex anyTag(R"(<[A-Za-z/][^>]*>)");
    if (!std::regex_search(text, anyTag)) {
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

    static const std::regex token(R"(<(/?)([A-Za-z]+)( [^>]*)?>|\n)");
    static const std::regex colourAttribute(R"re(color\s*=\s*["']?([^"'\s>]+))re", std::regex::icase);
    std::vector<StyleEntry> stack(1);
    auto addText = [&](const std::string &piece) {
        if (!piece.empty())
            items.push_back(run(piece, stack.back()));
    };

    auto it = std::sregex_iterator(text.begin(), text.end(), token);
    size_t position = 0;
    for (; it != std::sregex_iterator(); ++it) {
        const std::smatch &match = *it;
        addText(text.substr(position, static_cast<size_t>(match.position()) - position));
        position = static_cast<size_t>(match.position() + match.length());
        if (match.str() == "\n") {
            items.push_back(lineBreak());
            continue;
        }
        const bool closing = match[1].length() > 0;
        const std::string name = text::asciiLower(match[2].str());
        if (name == "br") {
            items.push_back(lineBreak());
        } else if (closing) {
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
                std::smatch colour;
                const std::string tag = match.str();
                if (std::regex_search(tag, colour, colourAttribute))
                    next.colour = colour[1].str();
            }
            stack.push_back(std::move(next));
        }
    }
    addText(text.substr(position));
    return items;
}

} // namespace veilcast::playback
