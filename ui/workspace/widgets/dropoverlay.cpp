/*
 * A full-window hint drawn while files are dragged in: three centred labels over a translucent
 * dark fill with a dashed rounded frame. It starts hidden and something else shows it. A mouse
 * press only calls onDismiss and leaves the hiding to that callback.
 */
#include "ui/workspace/widgets/dropoverlay.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veilcast::workspace {

DropOverlay::DropOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dropOverlay"));
    setAccessibleName(QStringLiteral("Drop Media or Subtitles to Load"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Drop Media or Subtitles to Load"), this);
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 700;"));
    auto *hint = new QLabel(
        QStringLiteral("Drop any video, audio track, subtitle file (<span style=\"color:#38bdf8\">"
                       ".srt, .vtt</span>), or censor metadata (<span style=\"color:#38bdf8\">"
                       ".json</span>)."),
        this);
    // Rich text, so the inline spans can colour the file extensions.
    hint->setTextFormat(Qt::RichText);
    hint->setStyleSheet(QStringLiteral("color: #d4d4d8; font-size: 13px;"));
    auto *kinds
        = new QLabel(QStringLiteral("🎬 Video    🎵 Audio    💬 Subtitles    🛡 Censor Rules"), this);
    kinds->setStyleSheet(QStringLiteral("color: #a1a1aa; font-size: 12px;"));
    for (QLabel *label : {heading, hint, kinds}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    hide();
}

void DropOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An alpha of 215 out of 255 leaves the window faintly visible beneath.
    painter.fillRect(rect(), QColor(5, 5, 7, 215));
    QPen pen(QColor(0x38, 0xbd, 0xf8), 2, Qt::DashLine);
    painter.setPen(pen);
    // The frame is inset 24 pixels from every edge, with 16-pixel corner radii. It comes from
    // rect(), so it follows resizes.
    painter.drawRoundedRect(QRectF(rect()).adjusted(24, 24, -24, -24), 16, 16);
}

void DropOverlay::mousePressEvent(QMouseEvent *)
{
    if (onDismiss)
        onDismiss();
}

} // namespace veilcast::workspace
