/*
 * Draws the playback overlays: status badges stacked at the top right, a studio-mode timecode pill
 * at the bottom left, the subtitle line, and a prompt with a Skip Now button when a skip
 * approaches. setState swaps in the state, fills or hides the prompt, passes the subtitle on,
 * re-places the children and repaints only the old and new decoration areas. updatePulse repaints
 * those areas only while something pulses, with the phase taken from a timer started in the
 * constructor. decorationRegion must follow paintEvent's layout so partial repaints cover
 * everything drawn.
 */
#include "ui/playback/widgets/playbackoverlays.h"

#include "ui/playback/overlays/overlaytexts.h"
#include "ui/playback/widgets/subtitleline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veilcast::playback {

namespace {

constexpr int kMargin = 12;
constexpr int kBadgeHeight = 24;

// 0.6..1 and back about once a second, as the badges breathe.
double pulse(const QElapsedTimer &timer)
{
    // Period of one second: at 0 s cos is 1, giving 1.0; at 0.5 s cos is -1, giving 0.6.
    return 0.8 + 0.2 * std::cos(timer.elapsed() / 1000.0 * 2 * M_PI);
}

QFont badgeFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

} // namespace

PlaybackOverlays::PlaybackOverlays(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("playbackOverlays"));
    m_pulse.start();

    m_subtitle = new SubtitleLine(this);
}

void PlaybackOverlays::setState(const OverlayState &state)
{
    // Taken before the state changes so a badge that disappears is erased too.
    const QRegion before = decorationRegion();
    m_state = state;
    if (m_state.upcomingSkip) {
        // Creates the prompt on first need before its labels are set.
        skipPrompt();
        m_headline->setText(QString::fromStdString(approachingHeadline(*m_state.upcomingSkip)));
        m_detail->setText(QString::fromStdString(approachingDetail(*m_state.upcomingSkip)));
        m_prompt->show();
    } else if (m_prompt) {
        m_prompt->hide();
    }
    m_subtitle->setSubtitleStyle(m_state.subtitleStyle);
    m_subtitle->setLine(m_state.activeSubtitle);
    placeChildren();
    // Repaints the union, covering both where badges were and where they now are.
    update(before | decorationRegion());
}

void PlaybackOverlays::updatePulse()
{
    // Only the mute badge and the studio dot use the pulse; a lone video badge needs no repaint.
    if (m_state.activeMute || m_state.isStudioMode)
        update(decorationRegion());
}

QRegion PlaybackOverlays::decorationRegion() const
{
    const QFontMetrics metrics(badgeFont());
    QRegion region;
    int top = kMargin;
    for (const QString &text : badgeTexts()) {
        // Same widths and spacing as paintEvent (text plus 20, 6 px between), grown 2 px each way
        // to cover antialiased edges.
        const int w = metrics.horizontalAdvance(text) + 20;
        region |= QRect(width() - kMargin - w - 2, top - 2, w + 4, kBadgeHeight + 4);
        top += kBadgeHeight + 6;
    }
    if (m_state.isStudioMode)
        region |= QRect(0, height() - kMargin - kBadgeHeight - 4, 240, kBadgeHeight + kMargin + 4);
    return region;
}

void PlaybackOverlays::setWindowWidth(int width)
{
    // When positive, this width is used for the subtitle layout instead of the overlay's own.
    m_windowWidth = width;
    placeChildren();
}

QStringList PlaybackOverlays::badgeTexts() const
{
    QStringList texts;
    if (m_state.activeMute)
        texts << QString::fromStdString(statusBadgeText(*m_state.activeMute));
    if (m_state.activeVideo)
        texts << QString::fromStdString(statusBadgeText(*m_state.activeVideo));
    return texts;
}

QString PlaybackOverlays::timecodeText() const
{
    return m_state.isStudioMode ? QString::fromStdString(formatTimecode(m_state.currentTimeMs)) : QString();
}

// Made the first time a skip approaches: a window that never shows one does not make it.
QWidget *PlaybackOverlays::skipPrompt()
{
    if (m_prompt)
        return m_prompt;
    m_prompt = new QWidget(this);
    m_prompt->setObjectName(QStringLiteral("approachingSkipPrompt"));
    m_prompt->setAttribute(Qt::WA_StyledBackground, true);
    m_prompt->setStyleSheet(QStringLiteral(
        "#approachingSkipPrompt { background: rgba(15, 15, 20, 225); border: 1px solid #f59e0b; "
        "border-radius: 10px; }"
        "QLabel { color: #fef3c7; background: transparent; }"
        "QPushButton { background: #f59e0b; color: #111; border: none; border-radius: 6px; padding: 6px 12px;"
        " font-weight: bold; }"));
    auto *layout = new QHBoxLayout(m_prompt);
    layout->setContentsMargins(14, 8, 10, 8);
    auto *texts = new QVBoxLayout;
    m_headline = new QLabel(m_prompt);
    QFont headlineFont = m_headline->font();
    headlineFont.setBold(true);
    m_headline->setFont(headlineFont);
    m_detail = new QLabel(m_prompt);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    layout->addLayout(texts);
    m_skipNow = new QPushButton(QStringLiteral("Skip Now"), m_prompt);
    m_skipNow->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_skipNow);
    connect(m_skipNow, &QPushButton::clicked, this, [this] {
        // Checked at click time, because the state may have moved on since the prompt was shown.
        if (m_state.upcomingSkip && onManualSkip)
            onManualSkip(manualSkipTarget(*m_state.upcomingSkip));
    });
    // Stays hidden until setState shows it.
    m_prompt->hide();
    return m_prompt;
}

QPushButton *PlaybackOverlays::skipNowButton()
{
    skipPrompt();
    return m_skipNow;
}

void PlaybackOverlays::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void PlaybackOverlays::placeChildren()
{
    m_subtitle->setLayoutArea(m_windowWidth > 0 ? m_windowWidth : width(), rect());
    if (m_prompt && !m_prompt->isHidden()) {
        m_prompt->adjustSize();
        // Bounded to the overlay's width less margins (at least 120) and to 200 high.
        const QSize size = m_prompt->sizeHint().boundedTo(QSize(std::max(120, width() - 2 * kMargin), 200));
        // Bottom centre, kept clear of a caption at the bottom.
        int bottom = height() - 96;
        // The subtitle counts as a bottom caption only when its centre is in the lower half.
        // Example: height 600 gives bottom 504, and a subtitle top at 480 lowers it to 468.
        if (!m_subtitle->isHidden() && m_subtitle->geometry().center().y() > height() / 2)
            bottom = std::min(bottom, m_subtitle->geometry().top() - 12);
        m_prompt->setGeometry((width() - size.width()) / 2, bottom - size.height(), size.width(),
                              size.height());
        // Raised so the prompt stays above the subtitle line.
        m_prompt->raise();
    }
}

void PlaybackOverlays::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(badgeFont());
    const QFontMetrics metrics(painter.font());
    const double breath = pulse(m_pulse);

    int top = kMargin;
    auto badge = [&](const QString &text, QColor fill, bool pulsing) {
        const int width = metrics.horizontalAdvance(text) + 20;
        const QRectF rect(this->width() - kMargin - width, top, width, kBadgeHeight);
        // Only the alpha pulses: 235 dims to about 141 at a breath of 0.6.
        if (pulsing)
            fill.setAlphaF(fill.alphaF() * breath);
        QPainterPath path;
        path.addRoundedRect(rect, 6, 6);
        painter.fillPath(path, fill);
        painter.setPen(QColor(0x11, 0x11, 0x11));
        painter.drawText(rect, Qt::AlignCenter, text);
        top += kBadgeHeight + 6;
    };
    if (m_state.activeMute)
        badge(QString::fromStdString(statusBadgeText(*m_state.activeMute)), QColor(0xf5, 0x9e, 0x0b, 235),
              true);
    if (m_state.activeVideo)
        badge(QString::fromStdString(statusBadgeText(*m_state.activeVideo)), QColor(0x7d, 0xd3, 0xfc, 235),
              false);

    if (m_state.isStudioMode) {
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(12);
        painter.setFont(mono);
        const QString text = timecodeText();
        // The extra 34 px leaves 22 on the left for the dot, which is 12 in with radius 4, and
        // padding on the right.
        const int width = QFontMetrics(mono).horizontalAdvance(text) + 34;
        const QRectF rect(kMargin, height() - kMargin - kBadgeHeight, width, kBadgeHeight);
        QPainterPath path;
        path.addRoundedRect(rect, 6, 6);
        painter.fillPath(path, QColor(0, 0, 0, 170));
        QColor dot(0xef, 0x44, 0x44);
        // The dot's opacity follows the pulse directly, 0.6 to 1.
        dot.setAlphaF(breath);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(rect.left() + 12, rect.center().y()), 4, 4);
        painter.setPen(Qt::white);
        painter.drawText(rect.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

} // namespace veilcast::playback
