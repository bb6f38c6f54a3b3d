/*
 * Follows a box through a film with the loaded tracker module and turns the path into keyframes.
 * trackRegion and trackNormalisedRegion open a reader and hand over to trackWith. trackWith checks
 * the request, shrinks pictures to the tracking size and steps through a PictureFeed. Going
 * forward, the feed reads on from the start time; going backward, it decodes stretches of up to
 * two seconds into memory and gives them out last first. The run stops at the end time, when the
 * tracker loses the region, or when under half of the region remains in the picture, and the note
 * says why.
 */
#include "ui/assist/engine/regiontracking.h"

#include "ui/assist/core/assisttexts.h"
#include "ui/assist/engine/picturereader.h"
#include "ui/assist/engine/trackermodule.h"
#include "ui/playback/engine/frameconverter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace veilcast::assist {

namespace {

// How far back a backward run decodes at a time: the pictures of one stretch are kept in memory
// at the tracking size and followed from the last to the first.
constexpr double kBackwardStretchSeconds = 2;

// A picture at the tracking size with its time in milliseconds; a null frame marks the end of the
// feed.
struct Picture
{
    media::VideoFramePtr frame;
    double timeMs = 0;
};

// Pictures at the tracking size, in the order the run follows them.
class PictureFeed
{
public:
    // m_halfFrameMs is half a picture's length, the slack used when matching times: 500 / 25 = 20
    // ms at 25 fps, and 20 ms too when the rate is unknown.
    PictureFeed(PictureReader &reader, int width, int height, double atMs, double toMs)
        : m_reader(reader)
        , m_width(width)
        , m_height(height)
        , m_atMs(atMs)
        , m_toMs(toMs)
        , m_halfFrameMs(reader.frameRate() > 0 ? 500.0 / reader.frameRate() : 20)
    {}

    // The next picture, or a null frame when the stretch is done.
    Result<Picture> next() { return m_toMs < m_atMs ? nextBackward() : nextForward(); }

private:
    Result<Picture> convert(const AVFrame *frame)
    {
        const double seconds = m_reader.timeOf(*frame);
        media::VideoFramePtr small = m_converter.convert(frame, seconds, m_width, m_height);
        if (!small)
            return fail(cannotDecode("the pictures cannot be converted"));
        return Picture{std::move(small), seconds * 1000};
    }

    Result<Picture> nextForward()
    {
        if (!m_started) {
            m_started = true;
            // The seek lands on the keyframe before the start, so the pictures between that
            // keyframe and the start are decoded and skipped below.
            if (Status sought = m_reader.seekBefore(m_atMs / 1000); !sought)
                return fail(sought.error());
        }
        for (;;) {
            auto next = m_reader.next();
            if (!next)
                return fail(next.error());
            const AVFrame *frame = next.value();
            if (!frame)
                return Picture{};
            const double timeMs = m_reader.timeOf(*frame) * 1000;
            // The picture on screen at the start is the first whose time reaches it (within half a picture).
            if (timeMs < m_atMs - m_halfFrameMs)
                continue;
            // A picture past the end time ends the run, even if the film goes on.
            if (timeMs > m_toMs + m_halfFrameMs)
                return Picture{};
            return convert(frame);
        }
    }

    Result<Picture> nextBackward()
    {
        while (m_stretch.empty()) {
            // The feed is done once a stretch reaching back to the end time has been handed out. A
            // stretch that held no pictures just leads to the next one further back.
            if (m_started && m_stretchEndMs <= m_toMs - m_halfFrameMs)
                return Picture{};
            if (Status filled = fillStretch(); !filled)
                return fail(filled.error());
        }
        Picture picture = std::move(m_stretch.back());
        m_stretch.pop_back();
        return picture;
    }

    // Decodes the pictures of the stretch before the ones already followed.
    Status fillStretch()
    {
        // The first stretch ends half a picture after the start, so the start picture itself is
        // included. Each later stretch ends where the one before began.
        const double end = m_started ? m_stretchEndMs : m_atMs + m_halfFrameMs;
        m_started = true;
        // Example at 25 fps, going from 10 s back to 3 s: the first stretch covers 8020 to 10020
        // ms, the next 6020 to 8020, and so on, with the last starting at 2980.
        const double start = std::max(m_toMs - m_halfFrameMs, end - kBackwardStretchSeconds * 1000);
        if (Status sought = m_reader.seekBefore(start / 1000); !sought)
            return sought;
        for (;;) {
            auto next = m_reader.next();
            if (!next)
                return fail(next.error());
            const AVFrame *frame = next.value();
            if (!frame)
                break;
            const double timeMs = m_reader.timeOf(*frame) * 1000;
            // Pictures at or past the end belong to the stretch already handed out, so reading
            // stops there.
            if (timeMs >= end)
                break;
            if (timeMs < start)
                continue;
            auto picture = convert(frame);
            if (!picture)
                return fail(picture.error());
            m_stretch.push_back(std::move(picture.value()));
        }
        // The next stretch ends where this one began. Once that point is at or before the end time
        // minus half a picture, the feed is done.
        m_stretchEndMs = start;
        return ok();
    }

    PictureReader &m_reader;
    media::FrameConverter m_converter;
    int m_width, m_height;
    double m_atMs, m_toMs, m_halfFrameMs;
    bool m_started = false;
    double m_stretchEndMs = 0;
    std::vector<Picture> m_stretch;
};

std::string wallClockStamp()
{
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The box clamped into the picture; nothing when under half of it is still inside (the region left).
std::optional<model::MaskBox> keptInside(const PixelBox &box, int width, int height)
{
    const double left = std::max(0.0, box.x), top = std::max(0.0, box.y);
    const double right = std::min<double>(width, box.x + box.w),
                 bottom = std::min<double>(height, box.y + box.h);
    // Example: a 100 x 100 box with 40 pixels outside keeps 60 x 100, more than half, and is
    // clamped. With 60 pixels outside, only 4000 of 10000 remain, and it is dropped.
    if (right <= left || bottom <= top || (right - left) * (bottom - top) < 0.5 * box.w * box.h)
        return std::nullopt;
    return toFrame({left, top, right - left, bottom - top}, width, height);
}

Result<TrackResult> trackWith(PictureReader &reader, const PixelBox &box, double atMs, double toMs,
                              std::stop_token stop, const TrackOptions &options);

} // namespace

std::string trackingStoppedNote(double timeMs, const std::string &reason)
{
    char seconds[32];
    // Rounds to hundredths of a second: 12345 ms becomes floor(1234.5 + 0.5) / 100 = 12.35.
    std::snprintf(seconds, sizeof seconds, "%.2f", std::floor(timeMs / 10 + 0.5) / 100);
    return std::string("Tracking stopped at ") + seconds + " s: " + reason + ".";
}

Result<TrackResult> trackRegion(const std::string &path, const PixelBox &box, double atMs, double toMs,
                                std::stop_token stop, const TrackOptions &options)
{
    auto opened = PictureReader::open(path, {options.threads, 0, false});
    if (!opened)
        return fail(opened.error());
    return trackWith(*opened.value(), box, atMs, toMs, stop, options);
}

Result<TrackResult> trackNormalisedRegion(const std::string &path, const model::MaskBox &box, double atMs,
                                          double toMs, std::stop_token stop, const TrackOptions &options)
{
    auto opened = PictureReader::open(path, {options.threads, 0, false});
    if (!opened)
        return fail(opened.error());
    PictureReader &reader = *opened.value();
    return trackWith(reader, toPixels(box, reader.width(), reader.height()), atMs, toMs, stop, options);
}

namespace {

Result<TrackResult> trackWith(PictureReader &reader, const PixelBox &box, double atMs, double toMs,
                              std::stop_token stop, const TrackOptions &options)
{
    auto request = checkTrackRequest(box, reader.width(), reader.height(), atMs, toMs,
                                     reader.durationSeconds() * 1000);
    if (!request)
        return fail(request.error());
    auto module = TrackerModule::load();
    if (!module)
        return fail(module.error());

    // Pictures are shrunk until the longer side is at most trackingSide, and never enlarged. A
    // 1920 x 1080 film with trackingSide 640 gets shrink 1/3 and is tracked at 640 x 360.
    const double shrink = std::min(1.0, static_cast<double>(options.trackingSide)
                                            / std::max(reader.width(), reader.height()));
    // Even sizes keep the converter on whole chroma samples.
    const int width = std::max(2, static_cast<int>(std::lround(reader.width() * shrink / 2)) * 2);
    const int height = std::max(2, static_cast<int>(std::lround(reader.height() * shrink / 2)) * 2);
    PictureFeed feed(reader, width, height, request->atMs, request->toMs);

    auto first = feed.next();
    if (!first)
        return fail(first.error());
    // A stretch with no picture in it is reported the same way as a start past the end.
    if (!first->frame)
        return fail(kStartPastEnd);
    auto follower
        = RegionFollower::start(module.value(), *first->frame, toPixels(request->box, width, height));
    if (!follower)
        return fail(follower.error());

    TrackResult result;
    // The path starts with the checked request box at the first picture's time, not with a box the
    // tracker reported.
    result.path.push_back({first->timeMs, request->box});
    // Progress is the share of the way from the first picture to the end time. It is sent in steps
    // of at least 2 %, and a zero span counts as done.
    const double span = std::fabs(request->toMs - first->timeMs);
    double reported = 0;
    for (;;) {
        if (stop.stop_requested())
            return fail(kCancelled);
        auto picture = feed.next();
        if (!picture)
            return fail(picture.error());
        if (!picture->frame)
            break;
        const std::optional<PixelBox> found = follower.value()->follow(*picture->frame);
        if (!found) {
            // Losing the region ends the run but keeps the path found so far; the note gives the
            // time and the reason.
            result.note = trackingStoppedNote(picture->timeMs, kLostNote);
            break;
        }
        const std::optional<model::MaskBox> inside = keptInside(*found, width, height);
        if (!inside) {
            result.note = trackingStoppedNote(picture->timeMs, kLeftNote);
            break;
        }
        result.path.push_back({picture->timeMs, *inside});
        const double done = span > 0 ? std::fabs(picture->timeMs - first->timeMs) / span : 1;
        if (options.progress && done - reported >= 0.02) {
            reported = done;
            options.progress(std::min(1.0, done));
        }
    }
    // A backward run records its boxes latest first, so they are reversed into the time order
    // keyframesFromTrack expects.
    std::vector<TrackedBox> ordered = result.path;
    if (request->backward())
        std::reverse(ordered.begin(), ordered.end());
    // Without a given stamp, the keyframe ids use the current wall-clock time in milliseconds.
    result.keyframes = keyframesFromTrack(ordered, options.stamp.empty() ? wallClockStamp() : options.stamp,
                                          options.spacing);
    if (options.progress)
        options.progress(1);
    return result;
}

} // namespace

} // namespace veilcast::assist
