/*
 * A fixed-height dark frame holding one SubtitleLine that shows the sample text. The line is laid
 * over the whole frame again on every resize and on every new style, so its geometry and layout
 * area follow the frame's current size.
 */
#include "ui/subtitles/widgets/captionpreview.h"

#include "ui/playback/widgets/subtitleline.h"

namespace veilcast::subtitles {

CaptionPreview::CaptionPreview(const QString &sample, int height, QWidget *parent)
    : QFrame(parent)
    , m_line(new playback::SubtitleLine(this))
{
    setObjectName(QStringLiteral("captionPreview"));
    setStyleSheet(QStringLiteral("#captionPreview { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                 " stop:0 #1e293b, stop:1 #0f172a); border-radius: 8px; }"));
    setFixedHeight(height);
    setAccessibleName(QStringLiteral("Caption preview"));
    m_line->setLine(sample);
}

void CaptionPreview::setCaptionStyle(const playback::SubtitleStyle &style)
{
    // The line is placed again after the style change, so its layout uses the current frame and
    // window widths.
    m_line->setSubtitleStyle(style);
    place();
}

void CaptionPreview::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    place();
}

void CaptionPreview::place()
{
    m_line->setGeometry(rect());
    // The text size follows the window's width, as the picture's caption does.
    m_line->setLayoutArea(window()->width(), rect());
}

} // namespace veilcast::subtitles
