/*
 * Drives a meter widget of two level bars and a caption from LevelMeterInputs and an optional
 * level source. setInputs and setLevelSource feed restart, which decides whether sampling runs and
 * clears the levels when it does not. refresh, run by the timer, takes one sample (measured from
 * the source, or synthetic from the volume and the refresh count) and then calls present. present
 * builds the view, repaints only when it changed or pulses, and sets the timer: 16 ms while
 * sampling, 50 ms while only pulsing, and none when hidden or idle. paintEvent draws from the
 * stored view alone.
 */
#include "ui/playback/widgets/audiolevelmeter.h"

#include <QPainter>

#include <cmath>

namespace veilcast::playback {

namespace {

constexpr int kSampleIntervalMs = 16; // about one display refresh
constexpr int kPulseIntervalMs = 50;
constexpr int kCaptionWidth = 26;
constexpr int kBarLength = 44;
constexpr int kBarThickness = 4;

// Green and any value outside the three enumerators both fall through the switch to the green
// colour.
QColor colourOf(MeterColour colour)
{
    switch (colour) {
    case MeterColour::Red:
        return QColor(0xef, 0x44, 0x44);
    case MeterColour::Amber:
        return QColor(0xf5, 0x9e, 0x0b);
    case MeterColour::Green:
        break;
    }
    return QColor(0x22, 0xc5, 0x5e);
}

QFont captionFont()
{
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

} // namespace

AudioLevelMeter::AudioLevelMeter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("audioLevelMeter"));
    setAccessibleName(QStringLiteral("Audio level meter"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AudioLevelMeter::refresh);
    m_pulse.start();
    restart();
}

QSize AudioLevelMeter::sizeHint() const
{
    return {kCaptionWidth + kBarLength + 6, 24};
}

// Only play state, mute and volume restart sampling and reset the refresh count behind the
// synthetic level; a change of censorship or filter type only re-presents with the current levels,
// and identical inputs do nothing. m_inputs is stored before restart, so levelSamplingActive
// judges the new inputs.
void AudioLevelMeter::setInputs(const LevelMeterInputs &inputs)
{
    const bool restarts = inputs.isPlaying != m_inputs.isPlaying || inputs.isMuted != m_inputs.isMuted
                          || inputs.volume != m_inputs.volume;
    const bool changed
        = restarts || inputs.isCensored != m_inputs.isCensored || inputs.filterType != m_inputs.filterType;
    m_inputs = inputs;
    if (restarts)
        restart();
    else if (changed)
        present();
}

void AudioLevelMeter::setLevelSource(std::function<AudioLevels()> source)
{
    m_source = std::move(source);
    restart();
}

void AudioLevelMeter::restart()
{
    // Zeroing the levels when sampling stops empties the bars instead of freezing them at the last
    // sample.
    m_refreshes = 0;
    m_sampling = levelSamplingActive(m_inputs);
    if (!m_sampling)
        m_levels = {};
    present();
}

void AudioLevelMeter::refresh()
{
    // When not sampling, the call still presents, which keeps a pulsing display repainting at the
    // slower pace.
    if (m_sampling) {
        ++m_refreshes;
        m_levels = m_source ? measuredLevels(m_source()) : syntheticLevels(m_inputs.volume, m_refreshes);
    }
    present();
}

void AudioLevelMeter::present()
{
    LevelMeterView view = levelMeterView(m_inputs, m_levels);
    const bool pulsing = view.bars[0].pulsing;
    // Only bars and caption decide the repaint; a tooltip change updates the tooltip and
    // accessible description without one.
    const bool changed = view.bars != m_view.bars || view.caption != m_view.caption;
    if (view.tooltip != m_view.tooltip) {
        setToolTip(QString::fromStdString(view.tooltip));
        setAccessibleDescription(toolTip());
    }
    m_view = std::move(view);
    if (changed || pulsing)
        update();

    // Nothing to show while hidden (the interface hidden during playback): no timer either.
    const int interval = !isVisible() ? 0 : m_sampling ? kSampleIntervalMs : pulsing ? kPulseIntervalMs : 0;
    // Example: visible and sampling gives 16; visible, not sampling but pulsing gives 50; hidden
    // gives 0 and stops the timer. The timer is restarted only when idle or on a new interval, so
    // repeated present calls do not reset its phase.
    if (interval == 0)
        m_timer.stop();
    else if (!m_timer.isActive() || m_timer.interval() != interval)
        m_timer.start(interval);
}

void AudioLevelMeter::showEvent(QShowEvent *)
{
    // Restarts the timer that hideEvent stopped, since present only runs it while visible.
    present();
}

void AudioLevelMeter::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void AudioLevelMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool pulsing = m_view.bars[0].pulsing;
    // 0.55..1 and back about once a second, as the overlay badges breathe.
    const double breath = pulsing ? 0.775 + 0.225 * std::cos(m_pulse.elapsed() / 1000.0 * 2 * M_PI) : 1.0;

    painter.setFont(captionFont());
    QColor captionColour = m_view.mode == "none" ? QColor(0xa1, 0xa1, 0xaa) : colourOf(m_view.bars[0].colour);
    captionColour.setAlphaF(breath);
    painter.setPen(captionColour);
    painter.drawText(QRect(0, 0, kCaptionWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                     QString::fromStdString(m_view.caption));

    const int x = kCaptionWidth + 4;
    const int top = height() / 2 - kBarThickness - 1;
    for (int side = 0; side < 2; ++side) {
        const QRectF groove(x, top + side * (kBarThickness + 2), kBarLength, kBarThickness);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x27, 0x27, 0x2a));
        painter.drawRoundedRect(groove, 2, 2);
        const MeterBar &bar = m_view.bars[side];
        if (bar.percent <= 0)
            continue;
        QColor fill = colourOf(bar.colour);
        fill.setAlphaF(breath);
        painter.setBrush(fill);
        QRectF level = groove;
        // The fill scales the groove by the percentage: 44 px at 50 percent is 22 px.
        level.setWidth(groove.width() * bar.percent / 100.0);
        painter.drawRoundedRect(level, 2, 2);
    }
}

} // namespace veilcast::playback
