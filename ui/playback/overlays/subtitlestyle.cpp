/*
 * Turns the stored caption style's strings into drawing values: a pixel text size picked by window
 * width, an ordered list of font faces, top or bottom placement, a weight, and colours parsed from
 * CSS-like text. Unknown size and family names fall back to medium and the sans list. parseColour
 * returns nothing for any text it cannot read in full.
 */
#include "ui/playback/overlays/subtitlestyle.h"

#include "ui/model/text.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace veilcast::playback {

int captionTextSize(const std::string &fontSize, int windowWidth)
{
    // Band 0 is below 640 px, band 1 starts at 640 and band 2 at 768, e.g. "large" at a width of
    // 700 gives kLarge[1] = 16.
    const int band = windowWidth >= 768 ? 2 : windowWidth >= 640 ? 1 : 0;
    static constexpr int kSmall[] = {12, 14, 14};
    static constexpr int kMedium[] = {12, 14, 16};
    static constexpr int kLarge[] = {14, 16, 18};
    static constexpr int kXLarge[] = {16, 18, 20};
    if (fontSize == "small")
        return kSmall[band];
    if (fontSize == "large")
        return kLarge[band];
    if (fontSize == "xlarge")
        return kXLarge[band];
    return kMedium[band]; // "medium", and what a stored style lacks
}

std::vector<std::string> captionFontFamilies(const std::string &fontFamily)
{
    if (fontFamily == "serif")
        return {"Georgia", "Cambria", "Times New Roman", "Times", "serif"};
    if (fontFamily == "mono")
        return {"SFMono-Regular",  "Menlo",       "Monaco",   "Consolas",
                "Liberation Mono", "Courier New", "monospace"};
    // Any family other than "serif" or "mono", "sans" included, gets this list, which puts an
    // emoji face after the generic family.
    return {"-apple-system", "BlinkMacSystemFont", "Segoe UI",        "Roboto", "Helvetica Neue", "Noto Sans",
            "Arial",         "sans-serif",         "Noto Color Emoji"};
}

bool captionAtTop(const SubtitleStyle &style)
{
    // Any position other than "top" counts as bottom.
    return style.position == "top";
}

int captionWeight(const SubtitleStyle &style)
{
    return style.bold ? 700 : 500;
}

namespace {

// from_chars, not strtod: the studio runs in the user's locale, where the decimal mark may be ",".
std::optional<double> number(std::string_view text)
{
    // Surrounding white space and one leading "+" are accepted, because from_chars rejects a plus
    // sign. The whole remainder must be the number, so "0.5px" fails.
    std::string_view value = text::trimWhiteSpace(text);
    if (value.starts_with('+'))
        value.remove_prefix(1);
    double parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (value.empty() || error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return parsed;
}

} // namespace

std::optional<Rgba> parseColour(std::string_view input)
{
    // Trimming and lower-casing come first, so " #FFF " and "RGB(1,2,3)" both parse.
    const std::string text = text::asciiLower(text::trimWhiteSpace(input));
    // This is black with alpha 0.
    if (text == "transparent")
        return Rgba{0, 0, 0, 0};
    if (!text.empty() && text[0] == '#') {
        const std::string digits = text.substr(1);
        std::vector<int> values;
        for (char c : digits) {
            const int d = text::hexDigitValue(c);
            if (d < 0)
                return std::nullopt;
            values.push_back(d);
        }
        // The three-digit form repeats each digit, e.g. "#f80" gives 255, 136, 0 (15*17, 8*17,
        // 0*17).
        if (values.size() == 3)
            return Rgba{values[0] * 17, values[1] * 17, values[2] * 17, 1};
        // Six digits read as pairs, e.g. "#1a2b3c" gives 26, 43, 60. Any other digit count, a bare
        // "#" included, returns nothing.
        if (values.size() == 6)
            return Rgba{values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5],
                        1};
        return std::nullopt;
    }
    const size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')')
        return std::nullopt;
    const std::string_view name = text::trimWhiteSpace(std::string_view(text).substr(0, open));
    if (name != "rgb" && name != "rgba")
        return std::nullopt;
    std::vector<double> parts;
    // This keeps only what lies between the "(" and the final ")".
    std::string inner = text.substr(open + 1, text.size() - open - 2);
    size_t start = 0;
    for (;;) {
        const size_t comma = inner.find(',', start);
        // An empty part, as in "rgb(1,,3)" or after a trailing comma, fails number() and rejects
        // the whole colour.
        auto value = number(inner.substr(start, comma - start));
        if (!value)
            return std::nullopt;
        parts.push_back(*value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    auto channel = [](double v) {
        // Each channel rounds half up, then is clamped, e.g. 127.5 gives 128, 300 gives 255 and -4
        // gives 0.
        return std::clamp(static_cast<int>(v + 0.5), 0, 255);
    };
    // Alpha is clamped to 0..1 without rounding, and three parts mean alpha 1. The count is not
    // tied to the name, so "rgb(0,0,0,0.5)" is accepted too.
    return Rgba{channel(parts[0]), channel(parts[1]), channel(parts[2]),
                parts.size() == 4 ? std::clamp(parts[3], 0.0, 1.0) : 1.0};
}

} // namespace veilcast::playback
