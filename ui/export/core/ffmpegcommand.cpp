/*
 * Builds one ffmpeg command that burns a document's cues into a new file. The plan's enabled cues
 * are split by kind. Video cues become drawbox or split-crop-blur-overlay filters, audio cues
 * become volume filters, and skips become a select filter appended last, each with a
 * plain-language explanation line. The filters go inline as -vf and -af, or, when too long, into a
 * filter script the caller must write before running the command; the codec and output arguments
 * follow.
 */
#include "ui/export/core/ffmpegcommand.h"

#include "ui/export/core/numberformat.h"
#include "ui/export/core/textsafety.h"
#include "ui/model/censorplan.h"
#include "ui/subtitles/core/mediaextensions.h"

#include <algorithm>

namespace veilcast::exporters {

namespace {

std::string orDefault(const std::optional<std::string> &value, std::string fallback)
{
    // An absent value and an empty one both take the fallback.
    return value && !value->empty() ? *value : std::move(fallback);
}

std::string timeWindow(const std::string &start, const std::string &end)
{
    // An ffmpeg expression that is 1 while t, in seconds, lies between start and end, ends
    // included.
    return "between(t," + start + "," + end + ")";
}

std::string joined(const std::vector<std::string> &items, const char *separator)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

// A box fraction in ten-thousandths, the precision the command writes.
long long tenThousandths(double fraction)
{
    return roundHalfUp(fraction * 10000.0);
}

std::string fractionText(long long tenThousandths)
{
    return fixedDecimals(static_cast<double>(tenThousandths) / 10000.0, 4);
}

// The region a blur acts on, kept inside the frame so that the crop that cuts it out cannot fail.
struct BlurRegion
{
    std::string x, y, w, h;
};

BlurRegion blurRegion(const model::MaskBox &box)
{
    const long long x = std::clamp(tenThousandths(box.x), 0LL, 10000LL);
    const long long y = std::clamp(tenThousandths(box.y), 0LL, 10000LL);
    // Width and height are capped at what remains right of and below the corner. For example, x
    // 0.8 with w 0.5 gives x 8000 and w 2000, written "0.8000" and "0.2000".
    const long long w = std::clamp(tenThousandths(box.w), 0LL, 10000LL - x);
    const long long h = std::clamp(tenThousandths(box.h), 0LL, 10000LL - y);
    return {fractionText(x), fractionText(y), fractionText(w), fractionText(h)};
}

// A blur confined to the box and the cue's time: the frame is split, the box is cut out of one
// copy and blurred, and laid back over the other copy only during the window. The radius is
// capped at what the cut-out can hold (boxblur refuses a radius over half the smaller side).
std::string blurEntry(int index, const model::MaskBox &box, const std::string &radius,
                      const std::string &window)
{
    const BlurRegion r = blurRegion(box);
    const std::string id = std::to_string(index);
    // The pad labels carry the blur's index, so several blurs in one graph never reuse a name.
    const std::string main = "[vb" + id + "m]", patch = "[vb" + id + "p]", blurred = "[vb" + id + "b]";
    // The crop is at least two pixels each way, and the blurred patch is overlaid at the same
    // fractions of the main frame it was cut from.
    return "split" + main + patch + ";" + patch + "crop=w='max(2,iw*" + r.w + ")':h='max(2,ih*" + r.h
           + ")':x=iw*" + r.x + ":y=ih*" + r.y + ",boxblur=luma_radius='min(" + radius
           + ",min(w,h)/2)':chroma_radius='min(" + radius + ",min(cw,ch)/2)'" + blurred + ";" + main + blurred
           + "overlay=x=main_w*" + r.x + ":y=main_h*" + r.y + ":enable='" + window + "'";
}

} // namespace

std::string ffmpegLiteralFileName(std::string_view name)
{
    // A bare name is returned unchanged; only a leading dash or a protocol name gets the prefix.
    if (name.starts_with('-') || subtitles::namesMediaProtocol(name))
        return "file:" + std::string(name);
    return std::string(name);
}

FfmpegCommand buildFfmpegCommand(const model::Project &project, const FfmpegOptions &options)
{
    // Skips are cut unless the option is explicitly false.
    const bool cutSkips = options.includeSkipsAsHardCuts.value_or(true);
    // By type alone, in document order: a skip cue is cut whatever its action says.
    const model::CensorPlan plan = model::CensorPlan::build(project);
    std::vector<const model::PlannedCue *> skips, videos, audios;
    for (const auto &cue : plan.cues()) {
        if (!cue.enabled)
            continue;
        if (cue.kind == model::CueKind::Skip)
            skips.push_back(&cue);
        else if (cue.kind == model::CueKind::Video)
            videos.push_back(&cue);
        else if (cue.kind == model::CueKind::Audio)
            audios.push_back(&cue);
    }

    std::vector<std::string> videoFilters, audioFilters;
    FfmpegCommand result;

    int blurCount = 0;
    std::vector<std::string> videoLines;
    for (const model::PlannedCue *cue : videos) {
        const std::string start = secondsFixed(cue->startMs, 3), end = secondsFixed(cue->endMs, 3);
        const std::string window = timeWindow(start, end);
        // A cue without a box covers the whole frame.
        const model::MaskBox box = cue->hasBox ? cue->box : model::MaskBox{0, 0, 1, 1};
        const std::string geometry = "x=iw*" + fixedDecimals(box.x, 4) + ":y=ih*" + fixedDecimals(box.y, 4)
                                     + ":w=iw*" + fixedDecimals(box.w, 4) + ":h=ih*"
                                     + fixedDecimals(box.h, 4);
        const std::string span = "[" + start + "s - " + end + "s] for " + printableLine(cue->category);
        if (cue->action == model::CueAction::Blackout) {
            videoFilters.push_back("drawbox=" + geometry + ":color=black:t=fill:enable='" + window + "'");
            videoLines.push_back("Blackout at " + span);
        } else if (cue->action == model::CueAction::Blur) {
            // Uses the cue's own blur radius, else kHardBurnBlurRadius, written in its shortest
            // fixed form.
            const std::string radius
                = shortestNumber(cue->params.blurRadius.value_or(model::kHardBurnBlurRadius));
            // blurCount advances only for blurs, so their labels are numbered 0, 1, 2 in cue
            // order.
            videoFilters.push_back(blurEntry(blurCount++, box, radius, window));
            videoLines.push_back("Blur (radius " + radius + ") at " + span);
        } else if (cue->action == model::CueAction::Pixelate) {
            // Pixelation is drawn as a dark grey fill at 0.9 opacity, not a real mosaic.
            videoFilters.push_back("drawbox=" + geometry + ":color=0x1a1a1a@0.9:t=fill:enable='" + window
                                   + "'");
            videoLines.push_back("Pixelate/obscure block at " + span);
        }
    }

    std::vector<std::string> audioLines;
    for (const model::PlannedCue *cue : audios) {
        const std::string start = secondsFixed(cue->startMs, 3), end = secondsFixed(cue->endMs, 3);
        const std::string window = timeWindow(start, end);
        const std::string span = "[" + start + "s - " + end + "s] for " + printableLine(cue->category);
        // A bleep is silenced like a mute; no tone is added.
        if (cue->action == model::CueAction::Mute || cue->action == model::CueAction::Bleep) {
            audioFilters.push_back("volume=enable='" + window + "':volume=0");
            audioLines.push_back("Silence audio at " + span);
        } else if (cue->action == model::CueAction::Duck) {
            // The strength is used unchanged as the volume factor: 0.25 gives volume=0.25 and the
            // line "Duck audio to 25%".
            const double ratio = cue->strength;
            audioFilters.push_back("volume=enable='" + window + "':volume=" + shortestNumber(ratio));
            audioLines.push_back("Duck audio to " + std::to_string(wholePercent(ratio)) + "% at " + span);
        }
    }

    // The cuts come last: every filter before them still sees the source's own time line, which
    // is what the cue windows are written in.
    if (cutSkips && !skips.empty()) {
        std::vector<std::string> windows;
        for (const model::PlannedCue *cue : skips)
            windows.push_back(timeWindow(secondsFixed(cue->startMs, 3), secondsFixed(cue->endMs, 3)));
        // Skips at 10 to 20 s and 30 to 35 s give
        // not(between(t,10.000,20.000)+between(t,30.000,35.000)). That is 0 inside either window,
        // so those frames and samples are dropped.
        const std::string condition = "not(" + joined(windows, "+") + ")";
        // New time stamps are counted from the kept frames and samples, so the output has no gaps
        // where the cuts were.
        videoFilters.push_back("select='" + condition + "',setpts=N/FRAME_RATE/TB");
        audioFilters.push_back("aselect='" + condition + "',asetpts=N/SR/TB");
        result.explanation.push_back("Cut out " + std::to_string(skips.size())
                                     + " skip cue interval(s) to remove unrated/sensitive scenes");
    }
    // Explanation lines run cut first, then video, then audio, whatever the order of the filters.
    result.explanation.insert(result.explanation.end(), videoLines.begin(), videoLines.end());
    result.explanation.insert(result.explanation.end(), audioLines.begin(), audioLines.end());

    const ShellFlavor shell = options.shell;
    const std::string projectSource = project.sourceFile();
    // The input falls back to the document's source file, then to input_video.mp4.
    const std::string input = ffmpegLiteralFileName(
        orDefault(options.inputFileName, projectSource.empty() ? "input_video.mp4" : projectSource));
    const std::string outputName = orDefault(options.outputFileName, "censored_output.mp4");
    const std::string output = ffmpegLiteralFileName(outputName);

    std::vector<std::string> pieces{"ffmpeg", "-i " + quoteFileName(input, shell)};
    const std::string videoGraph = joined(videoFilters, ",");
    const std::string audioGraph = joined(audioFilters, ",");
    // Only the two graphs count toward the limit, not the rest of the command.
    if (videoGraph.size() + audioGraph.size() <= kMaxInlineFilterChars) {
        if (!videoFilters.empty())
            pieces.push_back("-vf \"" + videoGraph + "\"");
        if (!audioFilters.empty())
            pieces.push_back("-af \"" + audioGraph + "\"");
    } else {
        // One graph for both streams, read from a file beside the output; the streams it makes
        // are mapped by name, and a stream it leaves alone is copied through the encoders.
        FilterScript script{outputName + ".filters.txt", {}};
        std::vector<std::string> chains;
        if (!videoFilters.empty())
            chains.push_back("[0:v]" + videoGraph + "[vout]");
        if (!audioFilters.empty())
            chains.push_back("[0:a]" + audioGraph + "[aout]");
        // Chains are separated by a semicolon and a line feed, and the content ends with a line
        // feed.
        script.content = joined(chains, ";\n") + "\n";
        pieces.push_back("-filter_complex_script "
                         + quoteFileName(ffmpegLiteralFileName(script.fileName), shell));
        // The question mark makes an unfiltered stream optional, so a file without audio or video
        // does not fail the mapping.
        pieces.push_back(videoFilters.empty() ? "-map 0:v?" : "-map \"[vout]\"");
        pieces.push_back(audioFilters.empty() ? "-map 0:a?" : "-map \"[aout]\"");
        result.filterScript = std::move(script);
    }
    pieces.push_back("-c:v " + quoteWord(orDefault(options.videoCodec, "libx264"), shell));
    // crf defaults to 20; the audio bitrate and the faststart flag are fixed.
    pieces.push_back("-crf " + std::to_string(options.crf.value_or(20)));
    pieces.push_back("-c:a " + quoteWord(orDefault(options.audioCodec, "aac"), shell));
    pieces.push_back("-b:a 192k");
    pieces.push_back("-movflags +faststart");
    pieces.push_back(quoteFileName(output, shell));
    result.command = joined(pieces, " ");
    return result;
}

} // namespace veilcast::exporters
