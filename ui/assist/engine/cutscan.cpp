#include "ui/assist/engine/cutscan.h"

#include "ui/assist/core/assisttexts.h"
#include "ui/assist/core/cutdetector.h"
#include "ui/assist/engine/picturereader.h"
#include "ui/playback/engine/frameconverter.h"

#include <algorithm>
#include <cmath>

namespace veilcast::assist {

namespace {

// The largest halving of the decoded size that still leaves several source pixels per signature pixel.
int lowresFor(int width, int height)
{
    int lowres = 0;
    while (lowres < 3 && (width >> (lowres + 1)) >= 2 * kSignatureWidth
           && (height >> (lowres + 1)) >= 2 * kSignatureHeight)
        ++lowres;
    return lowres;
}

} // namespace

Result<std::vector<double>> scanCuts(const std::string &path, std::stop_token stop,
                                     const CutScanOptions &options)
{
    // A first look at the size, to ask the decoder for small pictures where it can make them.
    int lowres = 0;
    {
        auto probe = PictureReader::open(path, {options.threads, 0, true});
        if (!probe)
            return fail(probe.error());
        lowres = lowresFor(probe.value()->width(), probe.value()->height());
    }
    auto opened = PictureReader::open(path, {options.threads, lowres, true});
    if (!opened)
        return fail(opened.error());
    PictureReader &reader = *opened.value();
    const double duration = reader.durationSeconds();

    media::FrameConverter converter;
    CutDetector detector;
    double reported = -1;
    for (;;) {
        if (stop.stop_requested())
            return fail(kCancelled);
        auto next = reader.next();
        if (!next)
            return fail(next.error());
        const AVFrame *frame = next.value();
        if (!frame)
            break;
        const double seconds = reader.timeOf(*frame);
        media::VideoFramePtr small = converter.convert(frame, seconds, kSignatureWidth, kSignatureHeight);
        if (!small)
            return fail(cannotDecode("the pictures cannot be converted"));
        detector.add(signatureOf(small->pixels.data(), small->width, small->height, small->stride),
                     std::round(seconds * 1000));
        if (options.progress && duration > 0 && seconds - reported >= 1) {
            reported = seconds;
            options.progress(std::clamp(seconds / duration, 0.0, 1.0));
        }
    }
    detector.finish();
    if (options.progress)
        options.progress(1);
    return detector.cuts();
}

} // namespace veilcast::assist
