/*
 * Brings decoded pictures to planar 4:2:0 at the film's size, then burns masks into them, stamps
 * them with output time and encodes them. PictureNormaliser either shares a picture that already
 * fits or scales it through one swscale context, which it keeps until the source's size or format
 * changes. VideoEncodeStage::take makes a private copy before drawing on a picture the decoder may
 * still hold, maps the picture's media time past the cuts into encoder ticks, and keeps those
 * stamps strictly rising. finish() drains the encoder after the last picture; the atomic counters
 * are the only state other threads read.
 */
#include "ui/render/engine/videostage.h"

#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/masks/maskplan.h"
#include "ui/render/engine/encoders.h"

#include <cmath>

namespace veilcast::render {

namespace {

// yuvj420p is yuv420p with full-range values, said the old way.
bool isPlain420(const AVFrame &frame)
{
    return frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
}

} // namespace

media::FramePtr PictureNormaliser::normalise(const AVFrame &decoded)
{
    media::FramePtr out = media::makeFrame();
    if (!out)
        return nullptr;
    // Fast path: a picture that already fits is shared by reference, with no pixels copied. A
    // yuvj420p picture is relabelled as yuv420p with JPEG range, so the encoder always sees one
    // format and the range travels in color_range.
    if (isPlain420(decoded) && decoded.width == m_width && decoded.height == m_height) {
        if (av_frame_ref(out.get(), &decoded) < 0)
            return nullptr;
        if (out->format == AV_PIX_FMT_YUVJ420P) {
            out->format = AV_PIX_FMT_YUV420P;
            out->color_range = AVCOL_RANGE_JPEG;
        }
        return out;
    }
    const media::ColourEncoding encoding = media::colourEncodingOf(decoded);
    // The scaler is rebuilt only when the source's width, height or format differs from the last
    // one. If sws_getCachedContext fails, m_sws ends up null and the next picture tries again.
    if (!m_sws || decoded.width != m_srcWidth || decoded.height != m_srcHeight
        || decoded.format != m_srcFormat) {
        m_sws.reset(sws_getCachedContext(m_sws.release(), decoded.width, decoded.height,
                                         static_cast<AVPixelFormat>(decoded.format), m_width, m_height,
                                         AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr,
                                         nullptr));
        if (!m_sws)
            return nullptr;
        m_srcWidth = decoded.width;
        m_srcHeight = decoded.height;
        m_srcFormat = decoded.format;
    }
    if (media::isYuvFormat(decoded.format)) {
        // The values keep their matrix and range; only the layout (and the size) changes.
        const int *matrix = sws_getCoefficients(encoding.matrix);
        const int range = encoding.fullRange ? 1 : 0;
        // Source and destination get the same matrix and range, with zero brightness and unit
        // contrast and saturation (1 << 16 in 16.16 fixed point). Non-YUV sources keep the
        // scaler's defaults.
        sws_setColorspaceDetails(m_sws.get(), matrix, range, matrix, range, 0, 1 << 16, 1 << 16);
    }
    out->format = AV_PIX_FMT_YUV420P;
    out->width = m_width;
    out->height = m_height;
    // av_frame_copy_props also copies the source's color_range, which is why the range is set
    // again after this call.
    if (av_frame_get_buffer(out.get(), 0) < 0 || av_frame_copy_props(out.get(), &decoded) < 0)
        return nullptr;
    out->color_range = encoding.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // sws_scale returns the height of the slice it wrote, so zero or less counts as failure.
    if (sws_scale(m_sws.get(), decoded.data, decoded.linesize, 0, decoded.height, out->data, out->linesize)
        <= 0)
        return nullptr;
    return out;
}

VideoEncodeStage::VideoEncodeStage(const model::CensorPlan &plan, const CutMap &cuts, AVCodecContext &encoder,
                                   SurfaceCaptionPainter caption, PacketSink sink)
    : m_plan(plan)
    , m_cuts(cuts)
    , m_encoder(encoder)
    , m_sink(std::move(sink))
    , m_burner(std::move(caption))
{}

Status VideoEncodeStage::take(TimedPicture timed)
{
    const model::MediaUs time = model::mediaUsFromMs(timed.seconds * 1000);
    // Only pictures with an active mask are touched; all others go to the encoder exactly as
    // decoded.
    if (playback::masksActiveAt(m_plan, time)) {
        // The decoder may still refer to this picture: drawing on it needs a copy of its own.
        if (!av_frame_is_writable(timed.picture.get())) {
            // Reassigning timed.picture releases this stage's reference to the decoder's picture;
            // the pool's copy is the one drawn on.
            media::FramePtr copy = m_writable.copyOf(*timed.picture);
            if (!copy)
                return fail("out of memory");
            timed.picture = std::move(copy);
        }
        if (!m_burner.burn(*timed.picture, m_plan, time))
            return fail("The masks could not be drawn on the picture at " + std::to_string(timed.seconds)
                        + " s.");
    }
    AVFrame *picture = timed.picture.get();
    const double output = m_cuts.outputTime(timed.seconds);
    // Output seconds become encoder ticks, e.g. 2.0 s with time_base 1/25 gives llround(2.0 * 25 /
    // 1) = 50. If the next picture also rounds to 50, the check below stamps it 51.
    std::int64_t pts = std::llround(output * m_encoder.time_base.den / m_encoder.time_base.num);
    // Stamps must rise; a source with repeated stamps gets the next free one.
    if (m_lastPts != AV_NOPTS_VALUE && pts <= m_lastPts)
        pts = m_lastPts + 1;
    m_lastPts = pts;
    picture->pts = pts;
    // Clears the decoder's frame type so the encoder chooses its own.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    if (Status encoded = encodeInto(m_encoder, picture, *m_packet, m_sink, "picture"); !encoded)
        return encoded;
    m_frames.fetch_add(1, std::memory_order_relaxed);
    m_doneSeconds.store(output, std::memory_order_relaxed);
    return ok();
}

Status VideoEncodeStage::finish()
{
    // A null frame drains the encoder: every packet still held goes to the sink before this
    // returns.
    return encodeInto(m_encoder, nullptr, *m_packet, m_sink, "picture");
}

} // namespace veilcast::render
