/*
 * Builds the render dialog's texts from a path and from progress: the suggested output path, the
 * running progress line and the closing summary, whose frame count is grouped by thousands.
 */
#include "ui/render/core/rendertexts.h"

#include "ui/playback/overlays/transportformat.h"

#include <cmath>
#include <filesystem>

namespace veilcast::render {

namespace {

// 2150 as "2,150".
std::string grouped(std::int64_t value)
{
    // Groups the magnitude and puts the sign back afterwards, so -2150 reads "-2,150" and never
    // gets a comma after the sign.
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Commas go in from the right every three digits: "2150" gets one at index 1, while "999"
    // starts at index 0 and gets none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

} // namespace

std::string suggestedOutput(const std::string &source)
{
    const std::filesystem::path path(source);
    std::string name = path.stem().string();
    name += ".censored.mp4";
    return (path.parent_path() / name).string();
}

std::string renderingText(const RenderProgress &progress)
{
    return "Rendering: " + progressLine(progress);
}

std::string finishedText(const std::string &output, std::int64_t frames, double seconds)
{
    // The seconds are rounded to whole seconds before becoming milliseconds, so 86.4 seconds is
    // formatted from 86000 ms; a single frame reads "1 frame".
    return "Wrote " + output + ": " + grouped(frames) + (frames == 1 ? " frame, " : " frames, ")
           + playback::formatPreviewTime(std::round(seconds) * 1000) + " of film.";
}

} // namespace veilcast::render
