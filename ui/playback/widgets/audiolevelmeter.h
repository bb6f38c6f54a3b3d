#pragma once

#include "ui/playback/overlays/levelmeter.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace veilcast::playback {

// Two thin level bars and a caption: the stereo level of what is heard, or the audio filter in
// force. Samples the level source on every display refresh while the sound is heard and the
// meter is shown, and runs no timer otherwise (a pulsing filter display repaints at a slower
// pace).
class AudioLevelMeter : public QWidget
{
    Q_OBJECT

public:
    explicit AudioLevelMeter(QWidget *parent = nullptr);

    // Restarts the sampling (and its refresh counter) when the play state, mute or volume change.
    void setInputs(const LevelMeterInputs &inputs);
    // The audio engine's levels; without one the meter shows a synthetic level.
    void setLevelSource(std::function<AudioLevels()> source);

    const LevelMeterView &view() const { return m_view; }
    bool isSampling() const { return m_sampling; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    // One display refresh: the timer's work, callable by tests.
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restart();
    void present();

    LevelMeterInputs m_inputs;
    std::function<AudioLevels()> m_source;
    MeterLevels m_levels;
    long long m_refreshes = 0;
    bool m_sampling = false;
    LevelMeterView m_view;
    QTimer m_timer;
    QElapsedTimer m_pulse;
};

} // namespace veilcast::playback
