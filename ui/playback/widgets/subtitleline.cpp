/*
 * Lays out and paints one subtitle line as a rounded box of styled rich text, sized and placed
 * inside a picture rectangle. The three setters store their input, return early when nothing
 * changed, and call relayout(), which builds a QTextDocument through makeDocument(), measures it,
 * sets the widget's geometry and shows it, or hides the widget when there is no text or no picture
 * area. paintEvent() rebuilds the document at the width relayout() kept in m_textWidth, then draws
 * the box, an optional blurred single-colour copy of the text as a shadow, and finally the text.
 */
#include "ui/playback/widgets/subtitleline.h"

#include "ui/playback/masks/boxblur.h"
#include "ui/playback/overlays/subtitlemarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace veilcast::playback {

namespace {

// The shadow is drawn this many pixels below the text.
constexpr int kShadowOffset = 2;
constexpr double kShadowSigma = 2; // a 4 px shadow blur
// The shadow layer extends this far past the widget on each side, so the blur near the box edges
// does not run into the edge of the layer.
constexpr int kShadowMargin = 8;

// parseColour's alpha is a fraction scaled to 0–255 and rounded, so 0.5 becomes 128; text it
// rejects goes to QColor's own parsing, and text neither accepts gives the fallback.
QColor toQColor(const std::string &text, const QColor &fallback)
{
    if (auto rgba = parseColour(text))
        return QColor(rgba->r, rgba->g, rgba->b, static_cast<int>(std::lround(rgba->a * 255)));
    QColor named(QString::fromStdString(text));
    return named.isValid() ? named : fallback;
}

// A Gaussian blur of a premultiplied image with the masks' box passes. Rows of 32-bit pixels are
// never padded, so the image's own pixels are the block the passes run over.
void blurImage(QImage &image, double sigma)
{
    std::vector<std::uint32_t> scratch;
    std::vector<std::uint32_t> sums;
    // boxWidthsForGaussian turns sigma into the box widths; the passes get the image's own pixel
    // buffer, with scratch and sums as working space.
    gaussianBoxBlur(reinterpret_cast<std::uint32_t *>(image.bits()), image.width(), image.height(),
                    boxWidthsForGaussian(sigma), scratch, sums);
}

} // namespace

SubtitleLine::SubtitleLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("subtitleLine"));
    // The pointer passes through to the widgets beneath; the line stays hidden until relayout()
    // has text and a picture area.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void SubtitleLine::setLine(const std::optional<QString> &text)
{
    // Two empty optionals compare equal, so clearing an already empty line does nothing.
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void SubtitleLine::setSubtitleStyle(const SubtitleStyle &style)
{
    if (style == m_style)
        return;
    m_style = style;
    relayout();
}

void SubtitleLine::setLayoutArea(int windowWidth, const QRect &picture)
{
    if (windowWidth == m_windowWidth && picture == m_picture)
        return;
    m_windowWidth = windowWidth;
    m_picture = picture;
    relayout();
}

std::unique_ptr<QTextDocument> SubtitleLine::makeDocument(const std::optional<QColor> &shadowColour) const
{
    auto document = std::make_unique<QTextDocument>();
    // No document margin, so the measured size is the text alone; relayout() adds the padding.
    document->setDocumentMargin(0);
    QFont font;
    QStringList families;
    for (const auto &family : captionFontFamilies(m_style.fontFamily)) {
        // Generic names are the style hint's job, and Qt falls back to colour emoji by itself; a
        // colour emoji face in the list would otherwise lend the text its wide spaces.
        const QString name = QString::fromStdString(family);
        if (name != QLatin1String("sans-serif") && name != QLatin1String("serif")
            && name != QLatin1String("monospace") && !name.contains(QLatin1String("Emoji")))
            families << name;
    }
    font.setFamilies(families);
    // Only "serif" and "mono" pick their hints; any other family falls back to sans-serif.
    font.setStyleHint(m_style.fontFamily == "serif"  ? QFont::Serif
                      : m_style.fontFamily == "mono" ? QFont::Monospace
                                                     : QFont::SansSerif);
    // The pixel size follows the window's width, not the picture's, via captionTextSize.
    font.setPixelSize(captionTextSize(m_style.fontSize, m_windowWidth));
    font.setWeight(static_cast<QFont::Weight>(captionWeight(m_style)));
    document->setDefaultFont(font);

    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    // ProportionalHeight takes a percentage, hence the factor times 100.
    block.setLineHeight(kCaptionLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(document.get());
    cursor.setBlockFormat(block);
    const QColor textColour = toQColor(m_style.textColor, Qt::white);
    // Each line break in the markup starts a new block with the same centred format.
    for (const MarkupItem &item : renderSubtitleMarkup(m_text.value_or(QString()).toStdString())) {
        if (item.lineBreak) {
            cursor.insertBlock(block);
            continue;
        }
        QTextCharFormat format;
        format.setFont(font);
        format.setFontItalic(item.italic);
        // Bold items use QFont::Bold; all others the style's own weight.
        format.setFontWeight(item.bold ? QFont::Bold : static_cast<int>(captionWeight(m_style)));
        format.setFontUnderline(item.underline);
        // A shadow colour overrides both the item's colour and the text colour, so the shadow
        // document wraps exactly as the text does but in one colour.
        format.setForeground(shadowColour  ? *shadowColour
                             : item.colour ? toQColor(*item.colour, textColour)
                                           : textColour);
        cursor.insertText(QString::fromStdString(item.text), format);
    }
    return document;
}

void SubtitleLine::relayout()
{
    // No text or an empty picture area hides the line, so paintEvent never runs without a layout.
    if (!m_text || m_picture.isEmpty()) {
        hide();
        return;
    }
    auto document = makeDocument(std::nullopt);
    const double maxWidth = m_picture.width() * kCaptionMaxWidthShare;
    // First wrap at the largest allowed text width (at least 1 px), then idealWidth() gives the
    // widest line actually used; a line whose ideal width is 300 gets m_textWidth 300 and a box
    // 300 + 2 × kCaptionPadX wide.
    document->setTextWidth(std::max(1.0, maxWidth - 2 * kCaptionPadX));
    m_textWidth = std::min(document->idealWidth(), maxWidth - 2 * kCaptionPadX);
    document->setTextWidth(m_textWidth);
    const int width = static_cast<int>(std::ceil(m_textWidth)) + 2 * kCaptionPadX;
    const int height = static_cast<int>(std::ceil(document->size().height())) + 2 * kCaptionPadY;
    // Centred in the picture; the box is never wider than the picture, so left stays inside it.
    const int left = m_picture.left() + (m_picture.width() - width) / 2;
    const int top = captionAtTop(m_style)
                        ? m_picture.top() + kCaptionEdgeMargin
                        : m_picture.top() + m_picture.height() - kCaptionEdgeMargin - height;
    // m_picture must be in the parent's coordinates, since the geometry is set in them.
    setGeometry(left, top, width, height);
    show();
    update();
}

void SubtitleLine::paintEvent(QPaintEvent *)
{
    if (!m_text)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath box;
    // The half-pixel inset puts the 1 px border on pixel centres so it is drawn sharp.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCaptionCornerRadius,
                       kCaptionCornerRadius);
    painter.fillPath(box, toQColor(m_style.backgroundColor, QColor(0, 0, 0, 217)));
    painter.setPen(QPen(QColor(255, 255, 255, 38), 1));
    painter.drawPath(box);

    const QPointF origin(kCaptionPadX, kCaptionPadY);
    if (m_style.shadow) {
        auto shadow = makeDocument(QColor(0, 0, 0, 217));
        shadow->setTextWidth(m_textWidth);
        // Premultiplied ARGB, the 32-bit layout blurImage runs its passes over.
        QImage layer(width() + 2 * kShadowMargin, height() + 2 * kShadowMargin,
                     QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The painter must end, at the close of this scope, before the layer is blurred and
            // drawn.
            QPainter shadowPainter(&layer);
            shadowPainter.translate(origin + QPointF(kShadowMargin, kShadowMargin));
            shadow->drawContents(&shadowPainter);
        }
        blurImage(layer, kShadowSigma);
        // The layer's origin sits kShadowMargin up and left of the widget, cancelling the
        // translate above, then shifts down by kShadowOffset.
        painter.drawImage(QPointF(-kShadowMargin, -kShadowMargin + kShadowOffset), layer);
    }
    auto document = makeDocument(std::nullopt);
    document->setTextWidth(m_textWidth);
    painter.translate(origin);
    document->drawContents(&painter);
}

} // namespace veilcast::playback
