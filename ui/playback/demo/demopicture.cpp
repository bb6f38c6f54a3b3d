/*
 * Draws the demo test pattern into 1280x720 RGB32 images. The gradient and grid background is
 * painted once in the constructor and copied into each picture; draw then adds the time caption,
 * the zone caption, a pink target swaying sideways and a fixed amber ID box. The caption and sway
 * functions are exposed in the header and used by draw for every picture.
 */
#include "ui/playback/demo/demopicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>

namespace veilcast::demo {

namespace {

// The style hint lets Qt fall back to a font of the same kind when the named family is missing.
QFont pixelFont(const char *family, QFont::StyleHint hint, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A number as a script would print it: no trailing zeros, no exponent for ordinary lengths.
QString plainNumber(double value)
{
    // Fifteen significant digits in 'g' form: 45 prints as "45", 12.5 as "12.5".
    return QString::number(value, 'g', 15);
}

} // namespace

QString demoZoneCaption(double t)
{
    // Bounds are inclusive and tested in order: 13000 ms is still the combat zone, 13000.5 ms is a
    // normal segment.
    if (t >= 8000 && t <= 13000)
        return QStringLiteral("🚨 VIOLENCE / COMBAT ZONE (Auto-Skip Demo)");
    if (t >= 16500 && t <= 17800)
        return QStringLiteral("🤬 PROFANITY AUDIO ZONE (Audio Bleep Demo)");
    if (t >= 22000 && t <= 28000)
        return QStringLiteral("👀 VISUAL NUDITY ZONE (Video Blur Demo)");
    if (t >= 32000 && t <= 36500)
        return QStringLiteral("🔒 SENSITIVE PII ZONE (Video Pixelation Demo)");
    return QStringLiteral("Normal Safe Segment");
}

QString demoTimeCaption(double timeMs, double lengthSeconds)
{
    // One decimal, exact halves upward.
    double tenths = std::floor(timeMs / 100.0 + 0.5 + 1e-9);
    return QStringLiteral("VEILCAST TEST PATTERN: ") + QString::number(tenths / 10.0, 'f', 1)
           + QStringLiteral("s / ") + plainNumber(lengthSeconds) + QStringLiteral("s");
}

double demoTargetOneX(double timeMs)
{
    // Centred on 0.35 × 1280 = 448 px and swinging by 100 px either way with a period of 2π
    // seconds; at 0 ms the edge is at 448.
    return 0.35 * kDemoWidth + std::sin(timeMs / 1000.0) * 100;
}

DemoPicture::DemoPicture()
    : m_background(kDemoWidth, kDemoHeight, QImage::Format_RGB32)
    , m_timeFont(pixelFont("monospace", QFont::Monospace, 36, true))
    , m_captionFont(pixelFont("sans-serif", QFont::SansSerif, 20, false))
    , m_targetFont(pixelFont("sans-serif", QFont::SansSerif, 22, true))
    , m_idFont(pixelFont("monospace", QFont::Monospace, 24, true))
{
    QPainter painter(&m_background);
    QLinearGradient gradient(0, 0, kDemoWidth, kDemoHeight);
    gradient.setColorAt(0, QColor(0x0f, 0x17, 0x2a));
    gradient.setColorAt(1, QColor(0x1e, 0x29, 0x3b));
    painter.fillRect(m_background.rect(), gradient);
    // Grid lines every 80 px in white at 5% opacity (alpha qRound(12.75) = 13).
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.05 * 255)), 1));
    for (int x = 0; x < kDemoWidth; x += 80)
        painter.drawLine(x, 0, x, kDemoHeight);
    for (int y = 0; y < kDemoHeight; y += 80)
        painter.drawLine(0, y, kDemoWidth, y);
}

void DemoPicture::draw(QImage &image, double t, double lengthSeconds)
{
    // Reallocating to the background's size and format guarantees the same stride and byte count,
    // so the whole background can be copied in one memcpy; bits() also detaches an image shared
    // with another copy.
    if (image.size() != m_background.size() || image.format() != m_background.format())
        image = QImage(m_background.size(), m_background.format());
    std::memcpy(image.bits(), m_background.constBits(), static_cast<size_t>(m_background.sizeInBytes()));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setFont(m_timeFont);
    painter.setPen(QColor(0x38, 0xbd, 0xf8));
    painter.drawText(QPointF(60, 90), demoTimeCaption(t, lengthSeconds));

    painter.setFont(m_captionFont);
    painter.setPen(QColor(0x94, 0xa3, 0xb8));
    painter.drawText(QPointF(60, 130), demoZoneCaption(t));

    painter.setPen(Qt::NoPen);
    // The target is 384 × 324 px starting a quarter of the way down (y = 180).
    const QRectF one(demoTargetOneX(t), 0.25 * kDemoHeight, 0.3 * kDemoWidth, 0.45 * kDemoHeight);
    painter.setBrush(QColor(0xec, 0x48, 0x99));
    painter.drawRoundedRect(one, 16, 16);
    painter.setFont(m_targetFont);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(one.x() + 20, one.y() + 50), QStringLiteral("TARGET 1: [SIMULATED SENSITIVE]"));

    painter.setPen(Qt::NoPen);
    // The ID box sits at (704, 468), 448 × 180 px; its text baseline is at the box's vertical
    // middle.
    const QRectF two(0.55 * kDemoWidth, 0.65 * kDemoHeight, 0.35 * kDemoWidth, 0.25 * kDemoHeight);
    painter.setBrush(QColor(0xf5, 0x9e, 0x0b));
    painter.drawRoundedRect(two, 12, 12);
    painter.setFont(m_idFont);
    painter.setPen(QColor(0x0f, 0x17, 0x2a));
    painter.drawText(QPointF(two.x() + 30, two.y() + two.height() / 2), QStringLiteral("ID: 4920-8192-3021"));
}

} // namespace veilcast::demo
