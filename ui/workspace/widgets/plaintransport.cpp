/*
 * Builds a simple transport row: a play/pause button, a seek slider in whole milliseconds and a
 * monospace time readout. User input goes out through the `onTogglePlay` and `onSeekMs` callbacks,
 * which may be left empty. The owner pushes player state back in through setState, which only
 * rewrites what changed and leaves the slider alone while it is being dragged.
 */
#include "ui/workspace/widgets/plaintransport.h"

#include "ui/playback/overlays/overlaytexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace veilcast::workspace {

PlainTransport::PlainTransport(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("plainTransport"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#plainTransport { background: #0b0b0f; border-top: 1px solid #27272a; }"
        "QLabel { color: #e4e4e7; }"
        "QPushButton { background: #27272a; color: white; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 5px 12px; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_play->setObjectName(QStringLiteral("playPause"));
    m_play->setToolTip(QStringLiteral("Play (Space / K)"));
    m_play->setMinimumWidth(72);
    connect(m_play, &QPushButton::clicked, this, [this] {
        if (onTogglePlay)
            onTogglePlay();
    });
    layout->addWidget(m_play);

    m_seek = new QSlider(Qt::Horizontal, this);
    m_seek->setObjectName(QStringLiteral("seekSlider"));
    m_seek->setToolTip(QStringLiteral("Click or scrub playback"));
    // The range stays 0..0 until setState brings a known duration.
    m_seek->setRange(0, 0);
    // sliderMoved fires only while the handle is being dragged, so each drag position becomes a
    // seek.
    connect(m_seek, &QSlider::sliderMoved, this, [this](int ms) {
        if (onSeekMs)
            onSeekMs(ms);
    });
    // When actionTriggered fires, sliderPosition already holds the stepped value but value() does
    // not yet. A SliderMove is skipped because sliderMoved above already reports it.
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        // Clicks on the groove step the value; follow them as seeks too.
        if (action != QSlider::SliderMove && onSeekMs)
            onSeekMs(m_seek->sliderPosition());
    });
    layout->addWidget(m_seek, 1);

    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("timeReadout"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_time->setFont(mono);
    layout->addWidget(m_time);
    // Sets the readout and range for an empty player, so the label is not blank before the first
    // update.
    setState(false, 0, 0);
}

void PlainTransport::setState(bool playing, double currentTimeMs, double durationMs)
{
    // The button's text and tooltip are rewritten only when the playing state flips.
    if (playing != m_playing || m_play->text().isEmpty()) {
        m_playing = playing;
        m_play->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
        m_play->setToolTip(playing ? QStringLiteral("Pause (Space / K)")
                                   : QStringLiteral("Play (Space / K)"));
    }
    // Durations are rounded to whole milliseconds and negative values are clamped to 0. For
    // example, 90500.6 becomes 90501.
    const int duration = static_cast<int>(std::lround(std::max(0.0, durationMs)));
    // setRange is called only when the length actually changed.
    if (m_seek->maximum() != duration)
        m_seek->setRange(0, duration);
    // While the user holds the handle, the playhead does not pull it back to the current time.
    if (!m_seek->isSliderDown())
        m_seek->setValue(static_cast<int>(std::lround(currentTimeMs)));
    m_time->setText(QString::fromStdString(playback::formatTimecode(currentTimeMs) + " / "
                                           + playback::formatTimecode(durationMs)));
}

QString PlainTransport::readout() const
{
    return m_time->text();
}

} // namespace veilcast::workspace
