#pragma once

#include "ui/model/censorplan.h"
#include "ui/playback/engine/videoframe.h"
#include "ui/playback/masks/maskrenderer.h"

#include <QImage>

#include <optional>
#include <string>

class QPainter;

namespace veilcast::playback {

// The masks as the viewport shows them, over an image the size of the picture on screen:
// the pixel work of MaskRenderer plus the texts and outlines, which need a painter.
class MaskPainter
{
public:
    // overlay: Format_ARGB32_Premultiplied, in display pixels. The masks are those of `at`,
    // by default the frame's own presentation time: while playing, what covers a region moves
    // with the picture it covers. Nothing is drawn (the image is left as it was) without a picture.
    void paint(QImage &overlay, const media::VideoFrame *frame, const model::CensorPlan &plan,
               const std::optional<std::string> &selectedCueId = std::nullopt, bool studioMode = false,
               std::optional<model::MediaUs> at = std::nullopt);

private:
    MaskRenderer m_renderer;
};

// "[REDACTED: …]" centred in a black box.
void paintBlackoutCaption(QPainter &painter, const PixelRect &rect, const std::string &text);

// Outline, label and (for the selected cue) centre cross and the eight handles.
void renderStudioHandles(QPainter &painter, const model::MaskBox &box, double width, double height,
                         const model::PlannedCue &cue, bool selected);

// The video frame at a display width (the intrinsic width when 0 or less) with the masks of its
// presentation time drawn exactly as the viewport draws them, without studio outlines.
QImage renderCensoredFrame(const media::VideoFrame &frame, const model::CensorPlan &plan, int width = 0);

// Wraps a frame's pixels without copying; valid while the frame lives.
QImage frameImage(const media::VideoFrame &frame);

} // namespace veilcast::playback
