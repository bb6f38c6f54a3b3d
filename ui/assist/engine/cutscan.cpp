#include "ui/assist/engine/cutscan.h"

#include "ui/assist/core/assisttexts.h"
#include "ui/assist/core/cutdetector.h"
#include "ui/assist/engine/picturereader.h"
#include "ui/playback/engine/ffmpeg.h"
#include "ui/playback/engine/videoframe.h"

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

// Scales each decoded picture straight down to the signature's size. Fast bilinear reads two source
// pixels per target pixel instead of the whole area: at a fifteenth of the width the full filter
// cost a fifth of the scan, and the signatures' soft bins already smooth what it leaves.
class SmallPictures
{
public:
    const media::PixelBuffer *scale(const AVFrame &frame)
    {
        m_sws.reset(sws_getCachedContext(m_sws.release(), frame.width, frame.height,
                                         static_cast<AVPixelFormat>(frame.format), kSignatureWidth,
                                         kSignatureHeight, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr,
                                         nullptr, nullptr));
        if (!m_sws)
            return nullptr;
        m_pixels.resize(static_cast<size_t>(kSignatureWidth * kSignatureHeight * 4));
        uint8_t *planes[4] = {m_pixels.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {kSignatureWidth * 4, 0, 0, 0};
        if (sws_scale(m_sws.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
            return nullptr;
        return &m_pixels;
    }

private:
    media::SwsPtr m_sws;
    media::PixelBuffer m_pixels;
};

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
    auto opened = PictureReader::open(path, {options.threads, lowres, true, true});
    if (!opened)
        return fail(opened.error());
    PictureReader &reader = *opened.value();
    const double duration = reader.durationSeconds();

    // Non-reference pictures are left out while at most one picture is missing between two decoded
    // ones: a cut then lands on the first decoded picture of the new shot or one picture after the
    // true one. A film whose reference pictures lie further apart (B-pictures without a pyramid, a
    // stream of non-reference P-pictures) is read again from the keyframe before the gap with every
    // picture, so no cut is ever placed further off.
    const double pictureSeconds = reader.frameRate() > 0 ? 1 / reader.frameRate() : 0;
    bool skipping = pictureSeconds > 0;
    if (!skipping)
        reader.decodeEveryPicture();
    double lastSeconds = -1; // the last picture the detector has seen
    bool catchingUp = false; // re-reading pictures the detector has seen, after the step back

    SmallPictures pictures;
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
        if (catchingUp) {
            if (seconds <= lastSeconds + 1e-6)
                continue;
            catchingUp = false;
        }
        if (skipping && lastSeconds >= 0 && seconds - lastSeconds > 2.5 * pictureSeconds) {
            skipping = false;
            reader.decodeEveryPicture();
            if (Status back = reader.seekBefore(lastSeconds); !back)
                return fail(back.error());
            catchingUp = true;
            continue;
        }
        const media::PixelBuffer *small = pictures.scale(*frame);
        if (!small)
            return fail(cannotDecode("the pictures cannot be converted"));
        detector.add(signatureOf(small->data(), kSignatureWidth, kSignatureHeight, kSignatureWidth * 4),
                     std::round(seconds * 1000));
        lastSeconds = seconds;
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
