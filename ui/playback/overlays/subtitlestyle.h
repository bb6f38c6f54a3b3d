#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilcast::playback {

// The caption's appearance, as the style editors store it.
struct SubtitleStyle
{
    std::string fontSize = "medium"; // "small", "medium", "large", "xlarge"
    std::string fontFamily = "sans"; // "sans", "serif", "mono"
    std::string textColor = "#ffffff";
    std::string backgroundColor = "rgba(0, 0, 0, 0.85)";
    std::string position = "bottom"; // "bottom", "top"
    bool bold = false;
    bool shadow = true;

    bool operator==(const SubtitleStyle &) const = default;
};

// A change of some of the style's fields; the others keep their values.
struct SubtitleStylePatch
{
    std::optional<std::string> fontSize{};
    std::optional<std::string> fontFamily{};
    std::optional<std::string> textColor{};
    std::optional<std::string> backgroundColor{};
    std::optional<std::string> position{};
    std::optional<bool> bold{};
    std::optional<bool> shadow{};
};

inline void applyStylePatch(SubtitleStyle &style, const SubtitleStylePatch &patch)
{
    style.fontSize = patch.fontSize.value_or(style.fontSize);
    style.fontFamily = patch.fontFamily.value_or(style.fontFamily);
    style.textColor = patch.textColor.value_or(style.textColor);
    style.backgroundColor = patch.backgroundColor.value_or(style.backgroundColor);
    style.position = patch.position.value_or(style.position);
    style.bold = patch.bold.value_or(style.bold);
    style.shadow = patch.shadow.value_or(style.shadow);
}

// Caption geometry over the picture, in pixels.
inline constexpr int kCaptionEdgeMargin = 40;
inline constexpr double kCaptionMaxWidthShare = 0.85;
inline constexpr int kCaptionPadX = 14;
inline constexpr int kCaptionPadY = 6;
inline constexpr int kCaptionCornerRadius = 8;
inline constexpr double kCaptionLineHeight = 1.375;

// Text size in pixels for the window's width: narrower than 640, from 640, from 768.
int captionTextSize(const std::string &fontSize, int windowWidth);
// Faces in order of preference; the generic family last.
std::vector<std::string> captionFontFamilies(const std::string &fontFamily);
bool captionAtTop(const SubtitleStyle &style);
int captionWeight(const SubtitleStyle &style);

struct Rgba
{
    int r = 0;
    int g = 0;
    int b = 0;
    double a = 1;

    bool operator==(const Rgba &) const = default;
};

// Colour texts of the forms #rgb, #rrggbb, rgb(r, g, b), rgba(r, g, b, a) and "transparent".
std::optional<Rgba> parseColour(std::string_view text);

} // namespace veilcast::playback
