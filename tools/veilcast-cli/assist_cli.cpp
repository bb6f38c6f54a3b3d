// veilcast-cli cuts MEDIA: the film's hard cuts, as a JSON list of milliseconds.
// veilcast-cli track MEDIA --box x,y,w,h --at MS --to MS: the keyframes that follow a region (in source
// pixels at the picture shown at MS) until the second time; a note on the error stream when it stops early.
#include "tools/veilcast-cli/cli.h"
#include "ui/assist/engine/cutscan.h"
#include "ui/assist/engine/regiontracking.h"
#include "ui/model/json.h"

#include <cstdio>
#include <optional>
#include <sstream>

namespace veilcast::cli {

namespace {

constexpr char kTrackUsage[]
    = "Usage: veilcast-cli track MEDIA --box x,y,w,h --at MS --to MS [--interval MS]";

// The whole text must be one number: the eof check refuses trailing text such as "12px", and an
// empty string fails the read.
std::optional<double> number(const std::string &text)
{
    std::istringstream in(text);
    double value = 0;
    if (!(in >> value) || !in.eof())
        return std::nullopt;
    return value;
}

// Splits the text on commas, and every part must pass number. A fifth part, or fewer than four
// parts, gives nothing. For example, "10,20,30,40" becomes x 10, y 20, w 30, h 40.
std::optional<assist::PixelBox> pixelBox(const std::string &text)
{
    double parts[4] = {};
    std::istringstream in(text);
    std::string part;
    int count = 0;
    while (std::getline(in, part, ',')) {
        const auto value = number(part);
        if (!value || count == 4)
            return std::nullopt;
        parts[count++] = *value;
    }
    if (count != 4)
        return std::nullopt;
    return assist::PixelBox{parts[0], parts[1], parts[2], parts[3]};
}

} // namespace

// args[0] is the media, and the options follow it in flag and value pairs from index 1. A flag
// without a value, or an unknown flag, is a usage error. A value that does not parse leaves its
// optional empty, so the check below refuses it.
int runTrack(const Args &args)
{
    if (args.empty())
        return usageError(kTrackUsage);
    std::optional<assist::PixelBox> box;
    std::optional<double> at, to, interval = 250;
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usageError(kTrackUsage);
        const std::string &value = args[i + 1];
        if (args[i] == "--box")
            box = pixelBox(value);
        else if (args[i] == "--at")
            at = number(value);
        else if (args[i] == "--to")
            to = number(value);
        else if (args[i] == "--interval")
            interval = number(value);
        else
            return usageError(kTrackUsage);
    }
    // The interval defaults to 250 and must be above zero. Zero or a negative value is a usage
    // error.
    if (!box || !at || !to || !interval || *interval <= 0)
        return usageError(kTrackUsage);
    assist::TrackOptions options;
    options.spacing.intervalMs = *interval;
    const auto tracked = assist::trackRegion(args[0], *box, *at, *to, {}, options);
    if (!tracked)
        return failure(tracked.error());
    model::Json list = model::Json::array();
    for (const auto &keyframe : tracked->keyframes)
        list.push_back(model::keyframeToJson(keyframe));
    std::printf("%s\n", list.dump().c_str());
    // The keyframes go to stdout as one JSON line. A note goes to stderr only when the tracking
    // set one.
    if (!tracked->note.empty())
        std::fprintf(stderr, "%s\n", tracked->note.c_str());
    return 0;
}

int runCuts(const Args &args)
{
    // Takes exactly one argument: the media path.
    if (args.size() != 1)
        return usageError("Usage: veilcast-cli cuts MEDIA");
    const auto cuts = assist::scanCuts(args[0]);
    if (!cuts)
        return failure(cuts.error());
    model::Json list = model::Json::array();
    for (double ms : cuts.value())
        list.push_back(model::jsonNumber(ms));
    std::printf("%s\n", list.dump().c_str());
    return 0;
}

} // namespace veilcast::cli
