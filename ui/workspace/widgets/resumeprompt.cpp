/*
 * Draws the framed resume question: the checkpoint's time and progress, Resume, Restart and
 * dismiss buttons, and a thin count-down bar along its top. offer fills in the checkpoint and
 * starts a one-second timer. Each tick lowers the remaining seconds and animates the bar toward
 * the new share, and when the count reaches zero the prompt calls `onDismiss`. Hiding is left to
 * whoever handles the callbacks, since the prompt starts hidden and only offer shows it.
 */
#include "ui/workspace/widgets/resumeprompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilcast::workspace {

ResumePrompt::ResumePrompt(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("resumePrompt"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#resumePrompt { background: rgba(9,9,11,0.92); border: 1px solid #3f3f46; border-radius: 10px; }"
        "QLabel { color: #e4e4e7; background: transparent; }"
        "#resumeTime { color: #a1a1aa; }"
        "QPushButton { background: #27272a; color: #e4e4e7; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 5px 12px; }"
        "QPushButton#resume { background: #2563eb; border-color: #2563eb; color: white; }"
        "QPushButton#dismiss { background: transparent; border: none; color: #a1a1aa; padding: 2px 6px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(QStringLiteral("Resume playback where you left off?"), this));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("resumeTime"));
    texts->addWidget(m_time);
    row->addLayout(texts);

    // Shared button factory. NoFocus keeps a click from taking keyboard focus away from the rest
    // of the window.
    auto button = [this, row](const QString &text, const char *name, const QString &tip) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        return button;
    };
    connect(button(QStringLiteral("Resume"), "resume", {}), &QPushButton::clicked, this, [this] {
        // Before the first offer there is no checkpoint, so Resume does nothing.
        if (onResume && m_checkpoint)
            onResume(static_cast<double>(m_checkpoint->currentTimeMs));
    });
    connect(button(QStringLiteral("Restart"), "restart", QStringLiteral("Restart from 0:00")),
            &QPushButton::clicked, this, [this] {
                if (onRestart)
                    onRestart();
            });
    connect(button(QStringLiteral("✕"), "dismiss", QStringLiteral("Dismiss")), &QPushButton::clicked, this,
            [this] {
                if (onDismiss)
                    onDismiss();
            });

    // The timer ticks once a second, and the bar animation also lasts one second, so the bar
    // glides from one tick to the next without pausing.
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, &ResumePrompt::tick);
    m_barAnimation.setDuration(1000);
    m_barAnimation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_barAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_bar = value.toDouble();
        update();
    });
    hide();
}

void ResumePrompt::offer(const PlaybackCheckpoint &checkpoint, int autoDismissSecs)
{
    m_checkpoint = checkpoint;
    // The total is at least 1, so the bar share remaining / total never divides by zero, even when
    // offer is called with 0 or a negative count.
    m_total = std::max(1, autoDismissSecs);
    m_remaining = m_total;
    // Any animation still running from an earlier offer is stopped before the bar is reset to full
    // width.
    m_barAnimation.stop();
    m_bar = 1;
    QString time = QString::fromStdString(formatClockTime(static_cast<double>(checkpoint.currentTimeMs)));
    // The watched share is added only when it is above zero.
    if (checkpoint.progressPercent > 0)
        time += QStringLiteral(" (%1% watched)").arg(checkpoint.progressPercent);
    m_time->setText(time);
    // adjustSize runs before show, so the width fits the new text by the time a caller centres the
    // prompt using width().
    adjustSize();
    m_countdown.start();
    show();
    raise();
    update();
}

void ResumePrompt::tick()
{
    // The count is clamped at 0, so an extra tick cannot take it negative.
    m_remaining = std::max(0, m_remaining - 1);
    m_barAnimation.stop();
    // The animation starts from wherever the bar is now, so a tick that interrupts it continues
    // smoothly. With a total of 10, the third tick animates toward 7 / 10 = 0.7.
    m_barAnimation.setStartValue(m_bar);
    m_barAnimation.setEndValue(static_cast<double>(m_remaining) / m_total);
    m_barAnimation.start();
    // At zero the timer stops, so onDismiss is called only once for each offer.
    if (m_remaining == 0) {
        m_countdown.stop();
        if (onDismiss)
            onDismiss();
    }
}

void ResumePrompt::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x38, 0xbd, 0xf8));
    // A 3 px bar inset 1 px from the edges. Its width is the inner width times m_bar, so it
    // shrinks from full to nothing as the count runs down.
    painter.drawRoundedRect(QRectF(1, 1, (width() - 2) * m_bar, 3), 1.5, 1.5);
}

} // namespace veilcast::workspace
