/*
 * Shows a thumbnail card for a hovered time. setInputs sizes the picture from the video's
 * dimensions and a target width, and keeps a PictureSurface of that size. When the size, time or
 * source changes, it asks the frame requester for the frame at the hovered time. The requester
 * draws into the shared surface and calls back, and the callback repaints the card only while it
 * still exists. placeAbove positions the card using the placement setInputs computed, and
 * paintEvent draws the outline with its arrow, the picture or "No Video", the cue badges and the
 * footer.
 */
#include "ui/playback/widgets/hoverpreviewcard.h"

#include "ui/playback/overlays/transportformat.h"
#include "ui/playback/widgets/maskpainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

namespace {

// Pixel sizes shared by the fixed size in setInputs, the move in placeAbove and paintEvent: a
// frame around the picture, a footer strip below it and the arrow's height under the body.
constexpr int kBorder = 1;
constexpr int kFooter = 20;
constexpr int kArrow = 6;

// Purple, and any value the switch does not name, falls through to the colour after the switch.
QColor toneColour(BadgeTone tone)
{
    switch (tone) {
    case BadgeTone::Amber:
        return QColor(0xf5, 0x9e, 0x0b);
    case BadgeTone::Green:
        return QColor(0x22, 0xc5, 0x5e);
    case BadgeTone::Purple:
        break;
    }
    return QColor(0xa8, 0x55, 0xf7);
}

// The Monospace style hint lets Qt pick a fixed-width font even where no family is literally
// called "monospace".
QFont smallFont(bool mono, bool bold)
{
    QFont font = mono ? QFont(QStringLiteral("monospace")) : QFont();
    if (mono)
        font.setStyleHint(QFont::Monospace);
    font.setPixelSize(10);
    font.setBold(bold);
    return font;
}

} // namespace

HoverPreviewCard::HoverPreviewCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hoverPreviewCard"));
    setAccessibleName(QStringLiteral("Preview"));
    // A look, never a target: the pointer stays with the bar under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setFocusPolicy(Qt::NoFocus);
    // Against the invalid initial m_picture, this call builds the first surface and fixes the
    // widget size for the default 1920×1080 source.
    setInputs({});
}

void HoverPreviewCard::setInputs(HoverPreviewInputs inputs)
{
    const PreviewCardSize size
        = computePreviewCardSize(inputs.videoWidth, inputs.videoHeight, inputs.targetCardWidth);
    const QSize picture(size.width, size.height);
    const bool resized = picture != m_picture;
    // Compares against the previous m_inputs, so it must run before the move below. Pointer moves
    // that keep the same time only re-place the arrow.
    const bool retarget
        = resized || inputs.hoverMs != m_inputs.hoverMs || inputs.videoSource != m_inputs.videoSource;
    m_inputs = std::move(inputs);
    if (resized) {
        m_picture = picture;
        // A new surface rather than a resized one: PictureSurface's size is set at construction,
        // and a request already made holds its own shared pointer to the old surface.
        m_surface = std::make_shared<PictureSurface>(size.width, size.height);
        // Example: a 180×101 picture gives 182 wide and 101+20+2+6 = 129 high.
        setFixedSize(m_picture.width() + 2 * kBorder, m_picture.height() + kFooter + 2 * kBorder + kArrow);
    }
    m_placement = computePreviewCardPlacement(m_inputs.hoverX, m_inputs.containerWidth, m_picture.width());
    if (retarget)
        requestFrame();
    update();
}

void HoverPreviewCard::setFrameRequest(FrameRequest request)
{
    m_request = std::move(request);
    requestFrame();
}

void HoverPreviewCard::requestFrame()
{
    // m_requested records that a frame has been asked for at least once; paintEvent draws the
    // surface only after that.
    if (m_inputs.videoSource.isEmpty() || !m_request)
        return;
    m_requested = true;
    // The callback may run after the card is deleted; the QPointer is then null and the update is
    // skipped.
    QPointer<HoverPreviewCard> self(this);
    // Milliseconds to seconds, never negative: -250 ms asks for 0 s, 1500 ms for 1.5 s.
    m_request(std::max(0.0, m_inputs.hoverMs / 1000), m_surface, [self] {
        if (self)
            self->update();
    });
}

void HoverPreviewCard::placeAbove(const QWidget &bar)
{
    QWidget *host = parentWidget();
    // Without a parent the card is top-level, so global coordinates are used instead.
    const QPoint barTopLeft = host ? bar.mapTo(host, QPoint(0, 0)) : bar.mapToGlobal(QPoint(0, 0));
    // The card's body ends kGap above the bar; its arrow reaches into that gap.
    const int bodyBottom = barTopLeft.y() - kGap;
    // Subtracting kBorder puts the picture, not the frame, at placement.left. The top is chosen so
    // the body ends at bodyBottom: with the bar top at 300 and height 129, the body ends at 288
    // and the card's top is 288-123 = 165.
    move(barTopLeft.x() + m_placement.left - kBorder, bodyBottom - (height() - kArrow));
    raise();
}

int HoverPreviewCard::arrowX() const
{
    // Example: a 180 px picture at 25% gives 45 + 1 = 46.
    return kBorder + static_cast<int>(std::lround(m_picture.width() * m_placement.arrowPercent / 100));
}

QStringList HoverPreviewCard::badgeTexts() const
{
    QStringList texts;
    // Recomputed from the cues the same way paintEvent does, so the texts match what is drawn.
    for (const PreviewBadge &badge : previewBadges(m_inputs.cues, m_inputs.hoverMs))
        texts << QString::fromStdString(badge.text);
    return texts;
}

QString HoverPreviewCard::timeText() const
{
    return QString::fromStdString(formatPreviewTime(m_inputs.hoverMs));
}

QString HoverPreviewCard::aspectText() const
{
    return QString::fromStdString(previewAspectText(m_inputs.videoWidth, m_inputs.videoHeight));
}

bool HoverPreviewCard::showsNoVideo() const
{
    return !m_requested && m_inputs.videoSource.isEmpty();
}

void HoverPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half-pixel offsets put the 1 px pen on whole pixel rows; the arrow's height is kept out of
    // the body.
    const QRectF body(0.5, 0.5, width() - 1, height() - kArrow - 1);
    const QColor edge(0x3f, 0x3f, 0x46);
    const QColor fill(0x0b, 0x0b, 0x0f);

    QPainterPath outline;
    outline.addRoundedRect(body, 6, 6);
    const double tip = arrowX();
    QPainterPath arrow;
    // Starts 1 px above the body's bottom so the united path has no seam between body and arrow.
    arrow.moveTo(tip - kArrow, body.bottom() - 1);
    arrow.lineTo(tip, body.bottom() + kArrow);
    arrow.lineTo(tip + kArrow, body.bottom() - 1);
    arrow.closeSubpath();
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawPath(outline.united(arrow));

    const QRect picture(QPoint(kBorder, kBorder), m_picture);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(picture), 5, 5);
    painter.setClipPath(clip);
    painter.fillRect(picture, Qt::black);
    // Stays black until a frame has been requested and the surface holds a picture.
    if (m_surface && !m_surface->picture().isNull() && m_requested)
        painter.drawImage(picture, m_surface->picture());
    painter.restore();
    if (showsNoVideo()) {
        painter.setFont(smallFont(false, false));
        painter.setPen(QColor(0x71, 0x71, 0x7a));
        painter.drawText(picture, Qt::AlignCenter, QStringLiteral("No Video"));
    }

    painter.setFont(smallFont(false, true));
    const QFontMetrics badgeMetrics(painter.font());
    // Badges run left to right from the picture's corner, each as wide as its text plus 10, with 4
    // px between them.
    int badgeX = picture.left() + 5;
    for (const PreviewBadge &badge : previewBadges(m_inputs.cues, m_inputs.hoverMs)) {
        const QString text = QString::fromStdString(badge.text);
        const QRectF rect(badgeX, picture.top() + 5, badgeMetrics.horizontalAdvance(text) + 10, 16);
        QPainterPath path;
        path.addRoundedRect(rect, 4, 4);
        painter.fillPath(path, toneColour(badge.tone));
        painter.setPen(badge.tone == BadgeTone::Purple ? Qt::white : QColor(0x11, 0x11, 0x11));
        painter.drawText(rect, Qt::AlignCenter, text);
        badgeX += static_cast<int>(rect.width()) + 4;
    }

    // QRect::bottom() is top + height - 1, so +1 starts the footer just under the picture. It is
    // inset 6 px on each side, with the time on the left and the aspect on the right.
    const QRect footer(picture.left() + 6, picture.bottom() + 1, picture.width() - 12, kFooter);
    painter.setFont(smallFont(true, true));
    painter.setPen(QColor(0xe4, 0xe4, 0xe7));
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignLeft, timeText());
    painter.setFont(smallFont(true, false));
    painter.setPen(QColor(0xa1, 0xa1, 0xaa));
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignRight, aspectText());
}

} // namespace veilcast::playback
